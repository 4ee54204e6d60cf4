// A 32-bit Windows host of the kind that uses the module: it loads pelcop.dll by its file name,
// looks GetControlCode up by its plain name and calls it through a Windows API function pointer.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "pelcop.h"
#include "protocol/hex_text.h"
#include "tests/support/known_frames.h"
#include "tests/support/request_testing.h"

namespace {

static_assert(
    std::is_same_v<GetControlCodeFunction, std::int32_t(WINAPI*)(std::int32_t, ControlRequest*)>,
    "the header declares GetControlCode with the Windows API convention");

using pelcop::testing::expectKnownAnswer;
using pelcop::testing::sentinelRequestFor;

std::vector<std::uint8_t> bytesOf(const char* hexadecimal) {
  return pelcop::parseHexText(hexadecimal).bytes;
}

GetControlCodeFunction findGetControlCode(HMODULE module) {
  // GetProcAddress hands back a generic function pointer; void (*)() carries it to the real type.
  return reinterpret_cast<GetControlCodeFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "GetControlCode")));
}

class LoadedPelcopDll : public testing::Test {
 protected:
  void SetUp() override { load(); }
  void TearDown() override { unload(); }

  void load() {
    module_ = LoadLibraryW(L"pelcop.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed with error " << GetLastError();
    getControlCode_ = findGetControlCode(module_);
    ASSERT_NE(getControlCode_, nullptr) << "GetControlCode is not exported by its plain name";
  }

  void unload() {
    if (module_ != nullptr) {
      EXPECT_NE(FreeLibrary(module_), 0);
      module_ = nullptr;
      getControlCode_ = nullptr;
    }
  }

  void expectEveryHostCallAnswered() const {
    for (const KnownFrame& row : knownFrames) {
      ControlRequest request = sentinelRequestFor(row);
      const std::int32_t result = getControlCode_(row.code, &request);
      expectKnownAnswer(row, result, request);
    }
  }

  HMODULE module_ = nullptr;
  GetControlCodeFunction getControlCode_ = nullptr;
};

TEST_F(LoadedPelcopDll, AnswersEveryCommandWithItsExactBytes) {
  expectEveryHostCallAnswered();
}

TEST_F(LoadedPelcopDll, RefusesANullRequestForKnownAndUnknownCodes) {
  constexpr std::array<std::int32_t, 4> codes = {PELCOP_CODE_STOP, PELCOP_CODE_MOVE,
                                                 PELCOP_CODE_IRIS_OPEN, 0};
  for (const std::int32_t code : codes) {
    EXPECT_EQ(getControlCode_(code, nullptr), 0) << "code " << code;
  }
}

TEST_F(LoadedPelcopDll, AnswersAgainAfterUnloadAndSecondLoad) {
  unload();
  ASSERT_EQ(GetModuleHandleW(L"pelcop.dll"), nullptr) << "the module stayed in the process";
  load();
  expectEveryHostCallAnswered();
}

struct ThreadWork {
  GetControlCodeFunction getControlCode;
  const KnownFrame* call;
  std::vector<std::uint8_t> expected;
  int mismatches;
};

DWORD WINAPI callRepeatedly(LPVOID parameter) {
  auto& work = *static_cast<ThreadWork*>(parameter);
  for (int i = 0; i < 2000; ++i) {
    ControlRequest request = sentinelRequestFor(*work.call);
    const std::int32_t result = work.getControlCode(work.call->code, &request);
    const std::int32_t expectedLength = work.call->codeLength == KNOWN_FRAME_LENGTH_UNTOUCHED
                                            ? pelcop::testing::sentinelLength
                                            : work.call->codeLength;
    const bool matches = result == work.call->result && request.codeLength == expectedLength &&
                         std::equal(work.expected.begin(), work.expected.end(), request.code);
    work.mismatches += matches ? 0 : 1;
  }
  return 0;
}

// Threads that start and end while the module is loaded bring it thread attach and detach
// notifications; their overlapping calls each get their own command's bytes, and afterwards the
// module still answers.
TEST_F(LoadedPelcopDll, KeepsAnsweringWhileThreadsStartAndEnd) {
  for (std::size_t round = 0; round < 3; ++round) {
    std::array<ThreadWork, 8> work{};
    std::vector<HANDLE> threads;
    DWORD creationError = ERROR_SUCCESS;
    for (std::size_t i = 0; i < work.size(); ++i) {
      // Each thread sends its own command, a different set in every round.
      const KnownFrame& call = knownFrames[(i * 7 + round) % knownFrameCount];
      work[i] = ThreadWork{getControlCode_, &call, bytesOf(call.frames), 0};
      if (HANDLE thread = CreateThread(nullptr, 0, &callRepeatedly, &work[i], 0, nullptr)) {
        threads.push_back(thread);
      } else {
        creationError = GetLastError();
      }
    }
    // The threads use `work`, so they are waited for before anything can end this test.
    ASSERT_EQ(
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
        WAIT_OBJECT_0);
    for (HANDLE thread : threads) {
      CloseHandle(thread);
    }
    ASSERT_EQ(threads.size(), work.size()) << "CreateThread failed with error " << creationError;
    for (const ThreadWork& done : work) {
      EXPECT_EQ(done.mismatches, 0) << done.call->name;
    }
  }
  expectEveryHostCallAnswered();
}

}  // namespace
