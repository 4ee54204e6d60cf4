/*
 * Checks how the tool finds its default module: in the folder of the running program, or not at
 * all. The path comes from a link that names the running program, and the tests pass links of
 * their own, made in a temporary folder, to bring about each refusal. A helper turns the thrown
 * error into its text, so that whole messages can be compared.
 */
#include "tools/pelcop/module_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pelcop::tool {
namespace {

// A folder of its own, removed when the object goes.
class Folder {
 public:
  Folder()
      : path_(std::filesystem::path(::testing::TempDir()) /
              ("pelcop-module-path-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string failureOf(const std::filesystem::path& runningProgramLink) {
  try {
    // Reached only when nothing is thrown. The text matches no expected message, so the test fails
    // and shows the path that was returned.
    return "no failure but " + defaultModulePath(runningProgramLink);
  } catch (const ModuleError& error) {
    return error.what();
  }
}

TEST(DefaultModulePath, IsTheModuleBesideTheRunningProgram) {
  const std::filesystem::path folder = std::filesystem::path(PELCOP_MODULE_PATH).parent_path();
  // Only the folders are compared, not the module's file name.
  EXPECT_EQ(std::filesystem::path(defaultModulePath()).parent_path(), folder);
}

// Without the running program's own place, no path is guessed: a relative one would load
// whatever module the current folder holds.
TEST(DefaultModulePath, IsRefusedWithoutTheRunningProgramsAbsolutePlace) {
  const Folder folder;
  EXPECT_EQ(failureOf(folder.path() / "missing"),
            "cannot find the module beside the tool: cannot read " +
                (folder.path() / "missing").string() +
                ": No such file or directory (give the module with --module PATH)");

  const std::filesystem::path relativeLink = folder.path() / "relative";
  // A symbolic link keeps its target as plain text, so bin/pelcop need not exist for the link to
  // be made and read.
  std::filesystem::create_symlink("bin/pelcop", relativeLink);
  EXPECT_EQ(failureOf(relativeLink),
            "cannot find the module beside the tool: " + relativeLink.string() +
                " names no absolute path (give the module with --module PATH)");
}

}  // namespace
}  // namespace pelcop::tool
