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
#include <sstream>
#include <type_traits>
#include <vector>

#include "pelcop.h"
#include "tests/support/host_calls.h"

namespace {

static_assert(
    std::is_same_v<GetControlCodeFunction, std::int32_t(WINAPI*)(std::int32_t, ControlRequest*)>,
    "the header declares GetControlCode with the Windows API convention");

constexpr std::uint8_t sentinel = HOST_CALL_SENTINEL;
constexpr std::size_t inputBytes = offsetof(ControlRequest, code);

std::vector<std::uint8_t> bytesOf(const char* hexadecimal) {
  std::vector<std::uint8_t> bytes;
  std::istringstream text(hexadecimal);
  unsigned int byte = 0;
  while (text >> std::hex >> byte) {
    bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

ControlRequest requestFor(const HostCall& call) {
  ControlRequest request;
  std::memset(&request, sentinel, sizeof request);
  request.address = call.address;
  request.preset = call.preset;
  request.panSpeed = call.panSpeed;
  request.tiltSpeed = call.tiltSpeed;
  return request;
}

// Checks one answer against its row: the result, the length, the bytes, and that the inputs and
// every byte behind the output are as the host left them.
void expectAnswer(const HostCall& call, std::int32_t result, const ControlRequest& request) {
  SCOPED_TRACE(call.name);
  const ControlRequest before = requestFor(call);
  EXPECT_EQ(result, call.result);
  EXPECT_EQ(request.codeLength, call.codeLength);
  EXPECT_EQ(std::memcmp(&request, &before, inputBytes), 0) << "an input field was written";
  const std::vector<std::uint8_t> expected = bytesOf(call.frames);
  const std::vector<std::uint8_t> written(request.code, request.code + expected.size());
  EXPECT_EQ(written, expected);
  for (std::size_t i = expected.size(); i < sizeof request.code; ++i) {
    ASSERT_EQ(request.code[i], sentinel) << "code[" << i << "] was written";
  }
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
    for (const HostCall& call : hostCalls) {
      ControlRequest request = requestFor(call);
      const std::int32_t result = getControlCode_(call.code, &request);
      expectAnswer(call, result, request);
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
  const HostCall* call;
  std::vector<std::uint8_t> expected;
  int mismatches;
};

DWORD WINAPI callRepeatedly(LPVOID parameter) {
  auto& work = *static_cast<ThreadWork*>(parameter);
  for (int i = 0; i < 2000; ++i) {
    ControlRequest request = requestFor(*work.call);
    const std::int32_t result = work.getControlCode(work.call->code, &request);
    const bool matches = result == work.call->result &&
                         request.codeLength == work.call->codeLength &&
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
      const HostCall& call = hostCalls[(i * 7 + round) % hostCallCount];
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
