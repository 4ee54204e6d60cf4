/*
 * pelcop: the Pelco-P encoding module for hosts that drive pan-tilt-zoom domes.
 *
 * A host loads the module, fills a ControlRequest with the dome's address and the inputs of one
 * command, and calls GetControlCode with the command's code. On success the module has written the
 * Pelco-P frames into the request and answers 1; the host then sends codeLength bytes of code to
 * the dome. The module does no I/O, keeps no state between calls and may be called from many
 * threads at once, each call with its own request.
 *
 * This header is valid C (C89 with <stdint.h>, or later) and C++.
 */
#ifndef PELCOP_H
#define PELCOP_H

#include <stddef.h>
#include <stdint.h>

/*
 * PELCOP_CALL is the calling convention of GetControlCode: the Windows API convention (__stdcall,
 * the callee removes its arguments from the stack) on Windows, the platform's default elsewhere.
 * Use it when declaring a pointer to GetControlCode.
 *
 * PELCOP_API(type) declares a function of the module's interface with its result type, visibility
 * and calling convention. The Windows DLL exports its function through a module-definition file, so
 * that the export carries the plain name, and needs no __declspec here.
 */
#if defined(_WIN32)
#define PELCOP_CALL __stdcall
#else
#define PELCOP_CALL
#endif

#if !defined(_WIN32) && defined(PELCOP_BUILDING_MODULE) && defined(__GNUC__)
#define PELCOP_VISIBLE __attribute__((visibility("default")))
#else
#define PELCOP_VISIBLE
#endif

#define PELCOP_API(type) PELCOP_VISIBLE type PELCOP_CALL

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The record a host passes to GetControlCode for every command. The host allocates and owns it; the
 * module writes into it only during the call and keeps no pointer to it. Its layout is fixed: 276
 * bytes, little-endian integers, at the offsets checked below.
 */
typedef struct ControlRequest {
  /* in, offset 0: the dome's Pelco-P address, copied unchanged into byte 1 of every frame. */
  uint8_t address;
  /* none, offsets 1 to 3: never read or written by the module. */
  uint8_t reserved[3];
  /* in, offset 4: preset number for PELCOP_CODE_GO_TO_PRESET and PELCOP_CODE_SET_PRESET. */
  int32_t preset;
  /* in, offset 8: pan speed for PELCOP_CODE_MOVE: above 0 right, below 0 left, 0 no pan.
   * Magnitude on a scale where 100 (and 101) is the dome's top speed; 102 or more is refused. */
  int32_t panSpeed;
  /* in, offset 12: tilt speed for PELCOP_CODE_MOVE: above 0 up, below 0 down, 0 no tilt. */
  int32_t tiltSpeed;
  /* out, offset 16: the encoded bytes from the first byte on. At most 24 bytes are written; the
   * rest is left as the host gave it. Untouched by every refusal. */
  uint8_t code[256];
  /* out, offset 272: the number of bytes written to code, 8 for one frame, 24 for the stop
   * sequence. Untouched by a refusal, except that a refused move leaves it 0. */
  int32_t codeLength;
} ControlRequest;

#if defined(__cplusplus)
#define PELCOP_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PELCOP_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define PELCOP_STATIC_ASSERT(condition, name) \
  typedef char pelcop_assert_##name[(condition) ? 1 : -1]
#endif

PELCOP_STATIC_ASSERT(offsetof(ControlRequest, address) == 0, address_at_0);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, reserved) == 1, reserved_at_1);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, preset) == 4, preset_at_4);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, panSpeed) == 8, panSpeed_at_8);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, tiltSpeed) == 12, tiltSpeed_at_12);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, code) == 16, code_at_16);
PELCOP_STATIC_ASSERT(offsetof(ControlRequest, codeLength) == 272, codeLength_at_272);
PELCOP_STATIC_ASSERT(sizeof(ControlRequest) == 276, record_is_276_bytes);

/*
 * The command codes. Every other code is refused. Each command reads address; the move reads
 * panSpeed and tiltSpeed, the two preset commands with a number read preset.
 */
enum {
  PELCOP_CODE_GO_TO_PRESET_99 = 21, /* one frame: go to preset 99 */
  PELCOP_CODE_GO_TO_PRESET_96 = 22, /* one frame: go to preset 96 */
  PELCOP_CODE_SET_PRESET_92 = 23,   /* one frame: set preset 92 */
  PELCOP_CODE_SET_PRESET_93 = 24,   /* one frame: set preset 93 */
  PELCOP_CODE_ZOOM_TELE = 31,       /* one frame */
  PELCOP_CODE_ZOOM_TELE_STOP = 32,  /* the stop sequence */
  PELCOP_CODE_ZOOM_WIDE = 33,       /* one frame */
  PELCOP_CODE_ZOOM_WIDE_STOP = 34,  /* the stop sequence */
  PELCOP_CODE_FOCUS_FAR = 35,       /* one frame */
  PELCOP_CODE_FOCUS_FAR_STOP = 36,  /* the stop sequence */
  PELCOP_CODE_FOCUS_NEAR = 37,      /* one frame */
  PELCOP_CODE_FOCUS_NEAR_STOP = 38, /* the stop sequence */
  PELCOP_CODE_IRIS_OPEN = 39,       /* one frame */
  PELCOP_CODE_IRIS_OPEN_STOP = 40,  /* the stop sequence */
  PELCOP_CODE_IRIS_CLOSE = 41,      /* one frame */
  PELCOP_CODE_IRIS_CLOSE_STOP = 42, /* the stop sequence */
  PELCOP_CODE_SET_AUX_2 = 47,       /* one frame: set auxiliary 2 */
  PELCOP_CODE_CLEAR_AUX_2 = 48,     /* one frame: clear auxiliary 2 */
  PELCOP_CODE_MOVE = 60,            /* one frame: pan and tilt at panSpeed and tiltSpeed */
  PELCOP_CODE_STOP = 61,            /* the stop sequence */
  PELCOP_CODE_GO_TO_PRESET = 62,    /* one frame: go to preset, which must lie from 1 to 256 */
  PELCOP_CODE_SET_PRESET = 63       /* one frame: set preset, the low 8 bits of any preset */
};

/* Bytes written for one frame and for the stop sequence (the stop frame three times). */
enum { PELCOP_FRAME_SIZE = 8, PELCOP_STOP_SEQUENCE_SIZE = 24 };

/*
 * Encodes one command into a request.
 *
 * code:    in, the command code; the whole 32-bit value is looked up.
 * request: in and out, the host's record, or NULL. The module reads the inputs the command needs
 *          and writes only code and codeLength, only during this call.
 *
 * Returns 1 when the frames were written into request->code and their count into
 * request->codeLength. Returns 0 when there is nothing to send: a NULL request, an unknown code, a
 * preset outside 1 to 256 for PELCOP_CODE_GO_TO_PRESET, a speed magnitude of 102 or more for
 * PELCOP_CODE_MOVE, or a module whose encoder could not be created. A refused move sets codeLength
 * to 0 and leaves code untouched; every other refusal leaves the whole record untouched.
 *
 * Thread-safe: overlapping calls with different requests each get the bytes of their own command.
 * Records that several threads use at once belong on cache lines of their own: 276 bytes is not a
 * multiple of a 64-byte line, so records packed side by side in an array share lines, and each
 * call's writes take the line from the neighbouring thread (several times slower per call from two
 * threads on). Align each record to 64 bytes, for example inside a structure declared with
 * alignas(64) (C11 _Alignas), or in memory aligned to 64 bytes with its size rounded up to 320.
 */
PELCOP_API(int32_t) GetControlCode(int32_t code, ControlRequest* request);

/* The type of GetControlCode, for hosts that look it up by name after loading the module. */
typedef int32_t(PELCOP_CALL* GetControlCodeFunction)(int32_t code, ControlRequest* request);

#ifdef __cplusplus
}
#endif

#endif /* PELCOP_H */
