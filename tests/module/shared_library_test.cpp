/*
 * Loads the built module with dlopen and calls it through its exported function, as a host process
 * would. The tests run the known frames through that export, then check that the module leaves the
 * process when its last handle is closed and works again after a reload.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "pelcop.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

// The module as a host sees it: loaded by path, GetControlCode looked up by its plain name.
class SharedLibrary : public ::testing::Test {
 protected:
  static void* load() { return dlopen(PELCOP_MODULE_PATH, RTLD_NOW | RTLD_LOCAL); }

  // RTLD_NOLOAD gives a handle only if the module is already in the process. That handle adds a
  // reference, so it must be closed again or the probe itself would keep the module loaded.
  static bool isLoaded() {
    void* handle = dlopen(PELCOP_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
      dlclose(handle);
    }
    return handle != nullptr;
  }

  static void expectAnswers(void* handle) {
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto getControlCode =
        reinterpret_cast<GetControlCodeFunction>(dlsym(handle, "GetControlCode"));
    ASSERT_NE(getControlCode, nullptr);

    for (const KnownFrame& row : knownFrames) {
      ControlRequest request = testing::sentinelRequestFor(row);
      const std::int32_t result = getControlCode(row.code, &request);
      testing::expectKnownAnswer(row, result, request);
    }
    EXPECT_EQ(getControlCode(PELCOP_CODE_STOP, nullptr), 0);
  }
};

TEST_F(SharedLibrary, LoadedModuleAnswersThroughItsExport) {
  void* handle = load();
  expectAnswers(handle);
  // The mangled name of pelcop::moduleLifecycle(), which must not be found among the exports.
  EXPECT_EQ(dlsym(handle, "_ZN6pelcop15moduleLifecycleEv"), nullptr) << "internals stay hidden";
  dlclose(handle);
}

TEST_F(SharedLibrary, LeavesTheProcessWithTheLastHandleAndAnswersAfterReload) {
  // The unload checks below mean something only if nothing else in this process holds the module.
  ASSERT_FALSE(isLoaded());
  void* first = load();
  void* second = load();
  dlclose(first);
  EXPECT_TRUE(isLoaded()) << "one handle is still open";
  expectAnswers(second);
  dlclose(second);
  EXPECT_FALSE(isLoaded()) << "the module stays mapped after its last handle closed";

  void* again = load();
  expectAnswers(again);
  dlclose(again);
  EXPECT_FALSE(isLoaded());
}

}  // namespace
}  // namespace pelcop
