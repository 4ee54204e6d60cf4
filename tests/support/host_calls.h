/*
 * The calls a host makes to GetControlCode, every command and every class of input, with the
 * answer it must get, checked by hand. Plain C, so that every host includes it, those built
 * without a C runtime too.
 */
#ifndef PELCOP_TESTS_SUPPORT_HOST_CALLS_H
#define PELCOP_TESTS_SUPPORT_HOST_CALLS_H

#include <stdint.h>

/* The byte a host fills its record with before each call, and codeLength as that fill leaves it. */
#define HOST_CALL_SENTINEL 0xA5
/* Four bytes of 0xA5 read as a signed 32-bit number, -1515870811; as the bytes are equal, byte
   order does not matter. Calls refused for an unknown code or a preset out of range must leave
   this value, whereas a refused move sets the length to 0. */
#define HOST_CALL_UNTOUCHED_LENGTH ((int32_t)0xA5A5A5A5u)

/* The same stop frame three times, 24 bytes in all. Its last byte is the exclusive or of the
   others: 0xA0 ^ 0x01 ^ 0xAF is 0x0E. */
#define HOST_CALL_STOP_SEQUENCE_AT_01 \
  "A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E"

/* One call: the inputs to put in the record, then the answer expected. The rows are initialised by
   position, so a change in the order of these fields must be made in each row too. */
typedef struct HostCall {
  const char* name;
  /* Compared at full width: 277 is 0x115 and 65597 is 0x1003D, so cutting them to 8 or 16 bits
     would turn them into the commands 21 and 61. */
  int32_t code;
  uint8_t address;
  /* Go to preset takes 1 to 256 and sends 256 as 0x00. Set preset takes any of the values tried
     here and sends the low byte, so 300, which is 0x12C, goes out as 0x2C and -1 as 0xFF. */
  int32_t preset;
  /* Negative is left and positive is right. The sign selects the direction bit and the size gives
     the speed byte; the rows fit size * 63 / 100 rounded down, so 40 gives 25 (0x19), 50 gives 31
     (0x1F) and 1 gives 0 with the direction bit still set. A size of 101 is accepted and gives
     0x3F, while 102 is refused. */
  int32_t panSpeed;
  /* Positive is up and negative is down, scaled like the pan speed. Both directions share one
     byte: left (0x04) and up (0x08) give 0x0C. If either speed is out of range, the whole move is
     refused, even when the other is valid. */
  int32_t tiltSpeed;
  /* 1 when frames were written, 0 when the call was refused. */
  int32_t result;
  /* 8 for a single frame and 24 for the stop sequence. A move with both speeds zero gives one stop
     frame, so 8 and not 24. */
  int32_t codeLength;
  /* Upper-case pairs separated by single spaces, and empty for a refused call. */
  const char* frames; /* the bytes the dome must receive, in hexadecimal */
} HostCall;

/* Name; code, address, preset, pan and tilt speed; result, codeLength and the bytes written. */
static const HostCall hostCalls[] = {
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
    {"zoom tele stop", 32, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"zoom wide stop", 34, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"focus far stop", 36, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"focus near stop", 38, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"iris open stop", 40, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"iris close stop", 42, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
    {"stop", 61, 0x01, 0, 0, 0, 1, 24, HOST_CALL_STOP_SEQUENCE_AT_01},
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
    {"go to preset refuses 0", 62, 0x02, 0, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"go to preset refuses 257", 62, 0x02, 257, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"go to preset refuses -1", 62, 0x02, -1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"set preset 300 as its low byte", 63, 0x02, 300, 0, 0, 1, 8, "A0 02 00 03 00 2C AF 22"},
    {"set preset -1 as 0xFF", 63, 0x02, -1, 0, 0, 1, 8, "A0 02 00 03 00 FF AF F1"},
    {"set preset 0", 63, 0x02, 0, 0, 0, 1, 8, "A0 02 00 03 00 00 AF 0E"},
    {"refuses code 0", 0, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 20", 20, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 25", 25, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 30", 30, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 43", 43, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 46", 46, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 49", 49, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 59", 59, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code 64", 64, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses code -1", -1, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses the most negative code", INT32_MIN, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH, ""},
    {"refuses 277, which is 21 in its low byte", 277, 0x01, 1, 0, 0, 0, HOST_CALL_UNTOUCHED_LENGTH,
     ""},
    {"refuses 65597, which is 61 in its low half", 65597, 0x01, 1, 0, 0, 0,
     HOST_CALL_UNTOUCHED_LENGTH, ""},
};

/* An enum constant, because in C a const int is not a constant expression and could not size a
   static array. It follows the table as rows are added or removed. */
enum { hostCallCount = sizeof hostCalls / sizeof hostCalls[0] };

#endif
