/*
 * A host as Microsoft's toolchain builds one: compiled for the MSVC ABI, linked against pelcop.lib
 * and nothing else but KERNEL32.dll, without a C runtime. It calls GetControlCode as pelcop.h
 * declares it, which the compiler names _GetControlCode@8, for every call of the table, and
 * exits with 0 only when every answer is right; each wrong answer is written to stdout.
 */
#include <stddef.h>
#include <stdint.h>

#include "pelcop.h"
#include "tests/support/known_frames.h"

/* The byte the host fills its record with before each call. */
#define SENTINEL 0xA5
#define UNTOUCHED_LENGTH ((int32_t)0xA5A5A5A5u)

/* The Windows API functions the host uses, as KERNEL32.dll exports them. */
typedef void* Handle;
enum { STANDARD_OUTPUT = -11 };
__declspec(dllimport) Handle __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) int __stdcall WriteFile(Handle file, const void* bytes, uint32_t count,
                                              uint32_t* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(uint32_t exitCode);

static Handle standardOutput;

static void writeText(const char* text) {
  uint32_t length = 0;
  uint32_t written = 0;
  while (text[length] != '\0') {
    ++length;
  }
  WriteFile(standardOutput, text, length, &written, NULL);
}

static void writeNumber(int32_t number) {
  char digits[12];
  size_t at = sizeof digits;
  /* Counted in the negative, which holds the most negative number too. */
  int32_t rest = number < 0 ? number : -number;
  digits[--at] = '\0';
  do {
    digits[--at] = (char)('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (number < 0) {
    digits[--at] = '-';
  }
  writeText(digits + at);
}

static int hexDigit(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  return digit - 'A' + 10;
}

/* Reads the table's "A0 01 ..." text into bytes and answers their count. */
static size_t bytesOf(const char* hexadecimal, uint8_t* bytes, size_t capacity) {
  size_t count = 0;
  while (hexadecimal[0] != '\0' && hexadecimal[1] != '\0' && count < capacity) {
    bytes[count++] = (uint8_t)(hexDigit(hexadecimal[0]) * 16 + hexDigit(hexadecimal[1]));
    hexadecimal += hexadecimal[2] == ' ' ? 3 : 2;
  }
  return count;
}

static void fillForCall(ControlRequest* request, const KnownFrame* call) {
  uint8_t* byte = (uint8_t*)request;
  size_t i;
  for (i = 0; i < sizeof *request; ++i) {
    byte[i] = SENTINEL;
  }
  request->address = call->address;
  request->preset = call->preset;
  request->panSpeed = call->panSpeed;
  request->tiltSpeed = call->tiltSpeed;
}

static int failures;

static void fail(const KnownFrame* call, const char* what, int32_t got, int32_t expected) {
  ++failures;
  writeText("FAILED ");
  writeText(call->name);
  writeText(": ");
  writeText(what);
  writeText(" is ");
  writeNumber(got);
  writeText(", expected ");
  writeNumber(expected);
  writeText("\n");
}

/* The result, the length, the frames, and that the inputs and every byte behind the frames are as
 * the host left them. */
static void checkCall(const KnownFrame* call) {
  ControlRequest request;
  ControlRequest before;
  uint8_t expected[sizeof request.code];
  const size_t expectedCount = bytesOf(call->frames, expected, sizeof expected);
  const uint8_t* written = (const uint8_t*)&request;
  const uint8_t* given = (const uint8_t*)&before;
  const int32_t expectedLength =
      call->codeLength == KNOWN_FRAME_LENGTH_UNTOUCHED ? UNTOUCHED_LENGTH : call->codeLength;
  int32_t result;
  size_t i;

  fillForCall(&request, call);
  fillForCall(&before, call);
  result = GetControlCode(call->code, &request);
  if (result != call->result) {
    fail(call, "the result", result, call->result);
  }
  if (request.codeLength != expectedLength) {
    fail(call, "codeLength", request.codeLength, expectedLength);
  }
  for (i = 0; i < offsetof(ControlRequest, code); ++i) {
    if (written[i] != given[i]) {
      fail(call, "input byte", written[i], given[i]);
    }
  }
  for (i = 0; i < sizeof request.code; ++i) {
    const int32_t want = i < expectedCount ? expected[i] : SENTINEL;
    if (request.code[i] != want) {
      fail(call, "a byte of code", request.code[i], want);
      break;
    }
  }
}

void __cdecl hostMain(void) {
  const KnownFrame nullRequest = {"a null request", PELCOP_CODE_STOP, 0, 0, 0, 0, 0, 0, ""};
  int32_t result;
  int i;

  standardOutput = GetStdHandle((uint32_t)STANDARD_OUTPUT);
  for (i = 0; i < knownFrameCount; ++i) {
    checkCall(&knownFrames[i]);
  }
  result = GetControlCode(PELCOP_CODE_STOP, NULL);
  if (result != 0) {
    fail(&nullRequest, "the result", result, 0);
  }
  if (failures == 0) {
    writeText("MSVC host: every call answered with its exact bytes\n");
  }
  ExitProcess(failures == 0 ? 0 : 1);
}
