// A 32-bit Windows host of the kind that uses the module: it loads pelcop.dll by its file name,
// looks GetControlCode up by its plain name and calls it through a Windows API function pointer.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <type_traits>
#include <vector>

#include "pelcop.h"

namespace {

static_assert(
    std::is_same_v<GetControlCodeFunction, std::int32_t(WINAPI*)(std::int32_t, ControlRequest*)>,
    "the header declares GetControlCode with the Windows API convention");

constexpr std::uint8_t sentinel = 0xA5;
constexpr std::int32_t untouchedLength = static_cast<std::int32_t>(0xA5A5A5A5u);
constexpr std::size_t inputBytes = offsetof(ControlRequest, code);

constexpr const char* stopSequenceAt01 =
    "A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E";

struct HostCall {
  const char* name;
  std::int32_t code;
  std::uint8_t address;
  std::int32_t preset;
  std::int32_t panSpeed;
  std::int32_t tiltSpeed;
  std::int32_t result;
  std::int32_t codeLength;
  const char* frames;  // the bytes the dome must receive, in hexadecimal
};

// Every command and every class of input, with the answer the host must get: name; code, address,
// preset, pan and tilt speed; result, codeLength and the bytes written.
const std::vector<HostCall> hostCalls = {
    {"go to preset 99", 21, 0x00, 0, 0, 0, 1, 8, "A0 00 00 07 00 63 AF 6B"},
    {"go to preset 96", 22, 0x01, 0, 0, 0, 1, 8, "A0 01 00 07 00 60 AF 69"},
    {"set preset 92", 23, 0x01, 0, 0, 0, 1, 8, "A0 01 00 03 00 5C AF 51"},
    {"set preset 93", 24, 0x01, 0, 0, 0, 1, 8, "A0 01 00 03 00 5D AF 50"},
    {"zoom tele", 31, 0x01, 0, 0, 0, 1, 8, "A0 01 00 20 00 00 AF 2E"},
    {"zoom wide", 33, 0x01, 0, 0, 0, 1, 8, "A0 01 00 40 00 00 AF 4E"},
    {"focus far", 35, 0x01, 0, 0, 0, 1, 8, "A0 01 01 00 00 00 AF 0F"},
    {"focus near", 37, 0x01, 0, 0, 0, 1, 8, "A0 01 02 00 00 00 AF 0C"},
    {"iris open", 39, 0x05, 0, 0, 0, 1, 8, "A0 05 04 00 00 00 AF 0E"},
    {"iris close", 41, 0x01, 0, 0, 0, 1, 8, "A0 01 08 00 00 00 AF 06"},
    {"set auxiliary 2", 47, 0x00, 0, 0, 0, 1, 8, "A0 00 00 09 00 02 AF 04"},
    {"clear auxiliary 2", 48, 0x00, 0, 0, 0, 1, 8, "A0 00 00 0B 00 02 AF 06"},
    {"zoom tele stop", 32, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"zoom wide stop", 34, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"focus far stop", 36, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"focus near stop", 38, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"iris open stop", 40, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"iris close stop", 42, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"stop", 61, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"address 0x00 unchanged", 31, 0x00, 0, 0, 0, 1, 8, "A0 00 00 20 00 00 AF 2F"},
    {"address 0xFF unchanged", 31, 0xFF, 0, 0, 0, 1, 8, "A0 FF 00 20 00 00 AF D0"},
    {"move right and up", 60, 0x03, 0, 40, 40, 1, 8, "A0 03 00 0A 19 19 AF 06"},
    {"move left and up", 60, 0x03, 0, -40, 40, 1, 8, "A0 03 00 0C 19 19 AF 00"},
    {"move left and down", 60, 0x03, 0, -40, -40, 1, 8, "A0 03 00 14 19 19 AF 18"},
    {"move right and down", 60, 0x03, 0, 101, -101, 1, 8, "A0 03 00 12 3F 3F AF 1E"},
    {"move left", 60, 0x03, 0, -50, 0, 1, 8, "A0 03 00 04 1F 00 AF 17"},
    {"move right at speed 1 sets the bit with speed 0", 60, 0x03, 0, 1, 0, 1, 8,
     "A0 03 00 02 00 00 AF 0E"},
    {"move up", 60, 0x03, 0, 0, 100, 1, 8, "A0 03 00 08 00 3F AF 3B"},
    {"move down", 60, 0x03, 0, 0, -2, 1, 8, "A0 03 00 10 00 01 AF 1D"},
    {"move without speeds is one stop frame", 60, 0x03, 0, 0, 0, 1, 8, "A0 03 00 00 00 00 AF 0C"},
    {"move refuses pan 102", 60, 0x03, 0, 102, 0, 0, 0, ""},
    {"move refuses tilt -102", 60, 0x03, 0, 0, -102, 0, 0, ""},
    {"move refuses the most negative speed", 60, 0x03, 0, INT32_MIN, 0, 0, 0, ""},
    {"move refuses a valid pan with tilt 200", 60, 0x03, 0, 50, 200, 0, 0, ""},
    {"go to preset 1", 62, 0x02, 1, 0, 0, 1, 8, "A0 02 00 07 00 01 AF 0B"},
    {"go to preset 256 as 0x00", 62, 0x02, 256, 0, 0, 1, 8, "A0 02 00 07 00 00 AF 0A"},
    {"go to preset refuses 0", 62, 0x02, 0, 0, 0, 0, untouchedLength, ""},
    {"go to preset refuses 257", 62, 0x02, 257, 0, 0, 0, untouchedLength, ""},
    {"go to preset refuses -1", 62, 0x02, -1, 0, 0, 0, untouchedLength, ""},
    {"set preset 300 as its low byte", 63, 0x02, 300, 0, 0, 1, 8, "A0 02 00 03 00 2C AF 22"},
    {"set preset -1 as 0xFF", 63, 0x02, -1, 0, 0, 1, 8, "A0 02 00 03 00 FF AF F1"},
    {"set preset 0", 63, 0x02, 0, 0, 0, 1, 8, "A0 02 00 03 00 00 AF 0E"},
    {"refuses code 0", 0, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 20", 20, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 25", 25, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 30", 30, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 43", 43, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 46", 46, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 49", 49, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 59", 59, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code 64", 64, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses code -1", -1, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses the most negative code", INT32_MIN, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses 277, which is 21 in its low byte", 277, 0x01, 1, 0, 0, 0, untouchedLength, ""},
    {"refuses 65597, which is 61 in its low half", 65597, 0x01, 1, 0, 0, 0, untouchedLength, ""},
};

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
      const HostCall& call = hostCalls[(i * 7 + round) % hostCalls.size()];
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
