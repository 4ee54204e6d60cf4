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

const std::vector<std::uint8_t> stopSequenceAt01 = {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E,
                                                    0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E,
                                                    0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E};

struct HostCall {
  const char* name;
  std::int32_t code;
  std::uint8_t address;
  std::int32_t preset;
  std::int32_t panSpeed;
  std::int32_t tiltSpeed;
  std::int32_t result;
  std::int32_t codeLength;
  std::vector<std::uint8_t> bytes;
};

// Every command and every class of input, with the bytes a dome must receive.
const std::vector<HostCall> hostCalls = {
    {"go to preset 99", 21, 0x00, 0, 0, 0, 1, 8, {0xA0, 0x00, 0x00, 0x07, 0x00, 0x63, 0xAF, 0x6B}},
    {"go to preset 96", 22, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x00, 0x07, 0x00, 0x60, 0xAF, 0x69}},
    {"set preset 92", 23, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xAF, 0x51}},
    {"set preset 93", 24, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x00, 0x03, 0x00, 0x5D, 0xAF, 0x50}},
    {"zoom tele", 31, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x00, 0x20, 0x00, 0x00, 0xAF, 0x2E}},
    {"zoom wide", 33, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x00, 0x40, 0x00, 0x00, 0xAF, 0x4E}},
    {"focus far", 35, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x01, 0x00, 0x00, 0x00, 0xAF, 0x0F}},
    {"focus near", 37, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x02, 0x00, 0x00, 0x00, 0xAF, 0x0C}},
    {"iris open", 39, 0x05, 0, 0, 0, 1, 8, {0xA0, 0x05, 0x04, 0x00, 0x00, 0x00, 0xAF, 0x0E}},
    {"iris close", 41, 0x01, 0, 0, 0, 1, 8, {0xA0, 0x01, 0x08, 0x00, 0x00, 0x00, 0xAF, 0x06}},
    {"set auxiliary 2", 47, 0x00, 0, 0, 0, 1, 8, {0xA0, 0x00, 0x00, 0x09, 0x00, 0x02, 0xAF, 0x04}},
    {"clear auxiliary 2",
     48,
     0x00,
     0,
     0,
     0,
     1,
     8,
     {0xA0, 0x00, 0x00, 0x0B, 0x00, 0x02, 0xAF, 0x06}},
    {"zoom tele stop", 32, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"zoom wide stop", 34, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"focus far stop", 36, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"focus near stop", 38, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"iris open stop", 40, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"iris close stop", 42, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"stop", 61, 0x01, 0, 0, 0, 1, 24, stopSequenceAt01},
    {"address 0x00 unchanged",
     31,
     0x00,
     0,
     0,
     0,
     1,
     8,
     {0xA0, 0x00, 0x00, 0x20, 0x00, 0x00, 0xAF, 0x2F}},
    {"address 0xFF unchanged",
     31,
     0xFF,
     0,
     0,
     0,
     1,
     8,
     {0xA0, 0xFF, 0x00, 0x20, 0x00, 0x00, 0xAF, 0xD0}},
    {"move right and up",
     60,
     0x03,
     0,
     40,
     40,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x0A, 0x19, 0x19, 0xAF, 0x06}},
    {"move left and up",
     60,
     0x03,
     0,
     -40,
     40,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x0C, 0x19, 0x19, 0xAF, 0x00}},
    {"move left and down",
     60,
     0x03,
     0,
     -40,
     -40,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x14, 0x19, 0x19, 0xAF, 0x18}},
    {"move right and down",
     60,
     0x03,
     0,
     101,
     -101,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x12, 0x3F, 0x3F, 0xAF, 0x1E}},
    {"move left", 60, 0x03, 0, -50, 0, 1, 8, {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17}},
    {"move right at speed 1 sets the bit with speed 0",
     60,
     0x03,
     0,
     1,
     0,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x02, 0x00, 0x00, 0xAF, 0x0E}},
    {"move up", 60, 0x03, 0, 0, 100, 1, 8, {0xA0, 0x03, 0x00, 0x08, 0x00, 0x3F, 0xAF, 0x3B}},
    {"move down", 60, 0x03, 0, 0, -2, 1, 8, {0xA0, 0x03, 0x00, 0x10, 0x00, 0x01, 0xAF, 0x1D}},
    {"move without speeds is one stop frame",
     60,
     0x03,
     0,
     0,
     0,
     1,
     8,
     {0xA0, 0x03, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0C}},
    {"move refuses pan 102", 60, 0x03, 0, 102, 0, 0, 0, {}},
    {"move refuses tilt -102", 60, 0x03, 0, 0, -102, 0, 0, {}},
    {"move refuses the most negative speed", 60, 0x03, 0, INT32_MIN, 0, 0, 0, {}},
    {"move refuses a valid pan with tilt 200", 60, 0x03, 0, 50, 200, 0, 0, {}},
    {"go to preset 1", 62, 0x02, 1, 0, 0, 1, 8, {0xA0, 0x02, 0x00, 0x07, 0x00, 0x01, 0xAF, 0x0B}},
    {"go to preset 256 as 0x00",
     62,
     0x02,
     256,
     0,
     0,
     1,
     8,
     {0xA0, 0x02, 0x00, 0x07, 0x00, 0x00, 0xAF, 0x0A}},
    {"go to preset refuses 0", 62, 0x02, 0, 0, 0, 0, untouchedLength, {}},
    {"go to preset refuses 257", 62, 0x02, 257, 0, 0, 0, untouchedLength, {}},
    {"go to preset refuses -1", 62, 0x02, -1, 0, 0, 0, untouchedLength, {}},
    {"set preset 300 as its low byte",
     63,
     0x02,
     300,
     0,
     0,
     1,
     8,
     {0xA0, 0x02, 0x00, 0x03, 0x00, 0x2C, 0xAF, 0x22}},
    {"set preset -1 as 0xFF",
     63,
     0x02,
     -1,
     0,
     0,
     1,
     8,
     {0xA0, 0x02, 0x00, 0x03, 0x00, 0xFF, 0xAF, 0xF1}},
    {"set preset 0", 63, 0x02, 0, 0, 0, 1, 8, {0xA0, 0x02, 0x00, 0x03, 0x00, 0x00, 0xAF, 0x0E}},
    {"refuses code 0", 0, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 20", 20, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 25", 25, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 30", 30, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 43", 43, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 46", 46, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 49", 49, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 59", 59, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code 64", 64, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses code -1", -1, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses the most negative code", INT32_MIN, 0x01, 1, 0, 0, 0, untouchedLength, {}},
    {"refuses 277, which is 21 in its low byte", 277, 0x01, 62, 0, 0, 0, untouchedLength, {}},
    {"refuses 65597, which is 61 in its low half", 65597, 0x01, 62, 0, 0, 0, untouchedLength, {}},
};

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
  const std::vector<std::uint8_t> written(request.code, request.code + call.bytes.size());
  EXPECT_EQ(written, call.bytes);
  for (std::size_t i = call.bytes.size(); i < sizeof request.code; ++i) {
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
  int mismatches;
};

DWORD WINAPI callRepeatedly(LPVOID parameter) {
  auto& work = *static_cast<ThreadWork*>(parameter);
  for (int i = 0; i < 2000; ++i) {
    ControlRequest request = requestFor(*work.call);
    const std::int32_t result = work.getControlCode(work.call->code, &request);
    const bool matches = result == work.call->result &&
                         request.codeLength == work.call->codeLength &&
                         std::equal(work.call->bytes.begin(), work.call->bytes.end(), request.code);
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
    for (std::size_t i = 0; i < work.size(); ++i) {
      // Each thread sends its own command, a different set in every round.
      work[i] = ThreadWork{getControlCode_, &hostCalls[(i * 7 + round) % hostCalls.size()], 0};
      if (HANDLE thread = CreateThread(nullptr, 0, &callRepeatedly, &work[i], 0, nullptr)) {
        threads.push_back(thread);
      }
    }
    // The threads use `work`, so they are waited for before anything can end this test.
    ASSERT_EQ(
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
        WAIT_OBJECT_0);
    for (HANDLE thread : threads) {
      CloseHandle(thread);
    }
    ASSERT_EQ(threads.size(), work.size()) << "CreateThread failed with error " << GetLastError();
    for (const ThreadWork& done : work) {
      EXPECT_EQ(done.mismatches, 0) << done.call->name;
    }
  }
  expectEveryHostCallAnswered();
}

}  // namespace
