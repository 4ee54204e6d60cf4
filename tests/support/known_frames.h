/*
 * The answers a host must get, worked out by hand, checksums included: one row per call, every
 * command and every class of input. Every suite that checks bytes takes its rows from here: the
 * encoder tests, the shared library through dlopen, the Windows hosts and the tool.
 *
 * Plain C with <stdint.h> alone, so that a host built without any runtime can include it.
 */
#ifndef PELCOP_TESTS_SUPPORT_KNOWN_FRAMES_H
#define PELCOP_TESTS_SUPPORT_KNOWN_FRAMES_H

#include <stdint.h>

/* codeLength of a row whose refusal leaves the record's length as the host set it. */
#define KNOWN_FRAME_LENGTH_UNTOUCHED (-1)

/* Holds the expected answers to control calls as a table of KnownFrame rows, which suites loop
   over by knownFrameCount. Each row pairs the inputs of one call with the result, the length and
   the bytes that must come back. A frame is 8 bytes: A0, the address, four command bytes, AF, and
   the XOR of the seven before it; for address 0x10 and preset 99, A0^10^00^07^00^63^AF gives 7B. A
   change to an input or a command byte therefore needs a new last byte too. */
typedef struct KnownFrame {
  /* Names the row in a failing check, which traces it, so it should tell this row from its
     neighbours. */
  const char* name;
  /* Compared at full width: 277 is 256 + 21 and 65597 is 65536 + 61, so an encoder that narrowed
     the code first would answer both instead of refusing them. */
  int32_t code;
  /* Goes into the second byte of each frame as it is, with 0x00 and 0xFF included, and so changes
     the checksum as well. */
  uint8_t address;
  /* Matters to codes 62 and 63 in these rows; codes 21 to 24 carry a fixed preset and leave this
     at 0. Code 62 takes 1 and 256 but refuses 0 and 257, while 63 keeps the low byte of whatever
     it gets: 300 is 0x12C and is sent as 2C. */
  int32_t preset;
  /* The sign picks a bit in the fourth byte, 02 for right and 04 for left, and the size goes into
     the fifth. The rows agree with size * 63 / 100 cut to a whole number: 40 gives 25, or 0x19,
     and 101 gives 63, or 0x3F. INT32_MIN has no positive counterpart in 32 bits, so a range check
     must not negate it first. */
  int32_t panSpeed;
  /* Positive is up, bit 08, and negative is down, bit 10, joined with the pan bit: right and up is
     02 | 08 = 0A. The size is scaled like the pan speed into the sixth byte. One speed out of
     range refuses the whole move, even beside a valid pan of 50. */
  int32_t tiltSpeed;
  /* 1 for an answer with frames, 0 for a refusal. The list of command codes in request_testing.h
     is gathered from the rows with 1, so a new accepted row can extend that list. */
  int32_t result;
  /* 8 for one frame and 24 for three. A refused move sets the length to 0, while the other
     refusals leave it alone, so the two kinds must not be merged. */
  int32_t codeLength;
  /* The number of bytes here also sets where expectKnownAnswer starts to look for stray writes, so
     it must agree with codeLength in rows with result 1. */
  const char* frames; /* the bytes the dome must receive, in hexadecimal */
} KnownFrame;

/* The stop frame three times over, 24 bytes, shared by the seven stop rows for address 0x01. The
   checksum is A0^01^AF = 0E, so another address needs its own text. A move with both speeds 0
   sends this kind of frame just once. */
#define KNOWN_STOP_AT_01 "A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E A0 01 00 00 00 00 AF 0E"

/* name; code, address, preset, pan and tilt speed; result, codeLength and the bytes written. */
static const KnownFrame knownFrames[] = {
    {"go to preset 99", 21, 0x00, 0, 0, 0, 1, 8, "A0 00 00 07 00 63 AF 6B"},
    {"go to preset 99 at 0x10", 21, 0x10, 0, 0, 0, 1, 8, "A0 10 00 07 00 63 AF 7B"},
    {"go to preset 96", 22, 0x01, 0, 0, 0, 1, 8, "A0 01 00 07 00 60 AF 69"},
    {"go to preset 96 at 0x11", 22, 0x11, 0, 0, 0, 1, 8, "A0 11 00 07 00 60 AF 79"},
    {"set preset 92", 23, 0x01, 0, 0, 0, 1, 8, "A0 01 00 03 00 5C AF 51"},
    {"set preset 92 at 0x12", 23, 0x12, 0, 0, 0, 1, 8, "A0 12 00 03 00 5C AF 42"},
    {"set preset 93", 24, 0x01, 0, 0, 0, 1, 8, "A0 01 00 03 00 5D AF 50"},
    {"set preset 93 at 0x13", 24, 0x13, 0, 0, 0, 1, 8, "A0 13 00 03 00 5D AF 42"},
    {"zoom tele", 31, 0x01, 0, 0, 0, 1, 8, "A0 01 00 20 00 00 AF 2E"},
    {"zoom tele at 0x20", 31, 0x20, 0, 0, 0, 1, 8, "A0 20 00 20 00 00 AF 0F"},
    {"zoom wide", 33, 0x01, 0, 0, 0, 1, 8, "A0 01 00 40 00 00 AF 4E"},
    {"zoom wide at 0x21", 33, 0x21, 0, 0, 0, 1, 8, "A0 21 00 40 00 00 AF 6E"},
    {"focus far", 35, 0x01, 0, 0, 0, 1, 8, "A0 01 01 00 00 00 AF 0F"},
    {"focus far at 0x22", 35, 0x22, 0, 0, 0, 1, 8, "A0 22 01 00 00 00 AF 2C"},
    {"focus near", 37, 0x01, 0, 0, 0, 1, 8, "A0 01 02 00 00 00 AF 0C"},
    {"focus near at 0x23", 37, 0x23, 0, 0, 0, 1, 8, "A0 23 02 00 00 00 AF 2E"},
    {"iris open", 39, 0x05, 0, 0, 0, 1, 8, "A0 05 04 00 00 00 AF 0E"},
    {"iris open at 0x24", 39, 0x24, 0, 0, 0, 1, 8, "A0 24 04 00 00 00 AF 2F"},
    {"iris close", 41, 0x01, 0, 0, 0, 1, 8, "A0 01 08 00 00 00 AF 06"},
    {"iris close at 0x25", 41, 0x25, 0, 0, 0, 1, 8, "A0 25 08 00 00 00 AF 22"},
    {"set auxiliary 2", 47, 0x00, 0, 0, 0, 1, 8, "A0 00 00 09 00 02 AF 04"},
    {"set auxiliary 2 at 0x26", 47, 0x26, 0, 0, 0, 1, 8, "A0 26 00 09 00 02 AF 22"},
    {"clear auxiliary 2", 48, 0x00, 0, 0, 0, 1, 8, "A0 00 00 0B 00 02 AF 06"},
    {"clear auxiliary 2 at 0x27", 48, 0x27, 0, 0, 0, 1, 8, "A0 27 00 0B 00 02 AF 21"},
    {"zoom tele stop", 32, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"zoom wide stop", 34, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"focus far stop", 36, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"focus near stop", 38, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"iris open stop", 40, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"iris close stop", 42, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"stop", 61, 0x01, 0, 0, 0, 1, 24, KNOWN_STOP_AT_01},
    {"zoom tele stop at 0x30", 32, 0x30, 0, 0, 0, 1, 24,
     "A0 30 00 00 00 00 AF 3F A0 30 00 00 00 00 AF 3F A0 30 00 00 00 00 AF 3F"},
    {"iris close stop at 0x3A", 42, 0x3A, 0, 0, 0, 1, 24,
     "A0 3A 00 00 00 00 AF 35 A0 3A 00 00 00 00 AF 35 A0 3A 00 00 00 00 AF 35"},
    {"stop at 0x61", 61, 0x61, 0, 0, 0, 1, 24,
     "A0 61 00 00 00 00 AF 6E A0 61 00 00 00 00 AF 6E A0 61 00 00 00 00 AF 6E"},
    {"address 0x00 unchanged", 31, 0x00, 0, 0, 0, 1, 8, "A0 00 00 20 00 00 AF 2F"},
    {"address 0xFF unchanged", 31, 0xFF, 0, 0, 0, 1, 8, "A0 FF 00 20 00 00 AF D0"},
    {"move right and up", 60, 0x03, 0, 40, 40, 1, 8, "A0 03 00 0A 19 19 AF 06"},
    {"move right and up at 0x40", 60, 0x40, 0, 75, 15, 1, 8, "A0 40 00 0A 2F 09 AF 63"},
    {"move left and up", 60, 0x03, 0, -40, 40, 1, 8, "A0 03 00 0C 19 19 AF 00"},
    {"move left and down", 60, 0x03, 0, -40, -40, 1, 8, "A0 03 00 14 19 19 AF 18"},
    {"move right and down", 60, 0x03, 0, 101, -101, 1, 8, "A0 03 00 12 3F 3F AF 1E"},
    {"move right and down at top speed", 60, 0x00, 0, 101, -101, 1, 8, "A0 00 00 12 3F 3F AF 1D"},
    {"move left", 60, 0x03, 0, -50, 0, 1, 8, "A0 03 00 04 1F 00 AF 17"},
    {"move right", 60, 0x03, 0, 50, 0, 1, 8, "A0 03 00 02 1F 00 AF 11"},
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
    {"go to preset 1 at 0x50", 62, 0x50, 1, 0, 0, 1, 8, "A0 50 00 07 00 01 AF 59"},
    {"go to preset 16 at 0xFF", 62, 0xFF, 16, 0, 0, 1, 8, "A0 FF 00 07 00 10 AF E7"},
    {"go to preset 256 as 0x00", 62, 0x02, 256, 0, 0, 1, 8, "A0 02 00 07 00 00 AF 0A"},
    {"go to preset refuses 0", 62, 0x02, 0, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"go to preset refuses 257", 62, 0x02, 257, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"go to preset refuses -1", 62, 0x02, -1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"set preset 300 as its low byte", 63, 0x02, 300, 0, 0, 1, 8, "A0 02 00 03 00 2C AF 22"},
    {"set preset -1 as 0xFF", 63, 0x02, -1, 0, 0, 1, 8, "A0 02 00 03 00 FF AF F1"},
    {"set preset -1 at 0x51", 63, 0x51, -1, 0, 0, 1, 8, "A0 51 00 03 00 FF AF A2"},
    {"set preset 0", 63, 0x02, 0, 0, 0, 1, 8, "A0 02 00 03 00 00 AF 0E"},
    {"refuses code 0", 0, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 20", 20, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 25", 25, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 30", 30, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 43", 43, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 46", 46, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 49", 49, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 59", 59, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code 64", 64, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses code -1", -1, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses the most negative code", INT32_MIN, 0x01, 1, 0, 0, 0, KNOWN_FRAME_LENGTH_UNTOUCHED,
     ""},
    {"refuses 277, which is 21 in its low byte", 277, 0x01, 1, 0, 0, 0,
     KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
    {"refuses 65597, which is 61 in its low half", 65597, 0x01, 1, 0, 0, 0,
     KNOWN_FRAME_LENGTH_UNTOUCHED, ""},
};

/* Follows the table by itself when rows are added. An enumerator is a constant expression in C,
   where a const int is not, so it can also size an array there. */
enum { knownFrameCount = sizeof knownFrames / sizeof knownFrames[0] };

#endif /* PELCOP_TESTS_SUPPORT_KNOWN_FRAMES_H */
