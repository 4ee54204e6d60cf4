// The reference the Windows benchmark times the module against: the module written the plain way,
// a switch over the codes that writes each frame's bytes and checksum one by one, with no
// lifecycle and no tables. It answers every call as the module does.
#include <cstdint>

#include "pelcop.h"
#include "protocol/frame.h"

namespace {

namespace bits = pelcop::bits;
using pelcop::PelcoPFrame;

// Needs eight writable bytes at `out`. The checksum covers the start and end bytes too, so it has
// to come last: address 3 with four zero data bytes gives 0xA0 ^ 0x03 ^ 0xAF = 0x0C.
void writeFrame(std::uint8_t* out, std::uint8_t address, std::uint8_t data1, std::uint8_t data2,
                std::uint8_t data3, std::uint8_t data4) {
  out[0] = PelcoPFrame::startByte;
  out[1] = address;
  out[2] = data1;
  out[3] = data2;
  out[4] = data3;
  out[5] = data4;
  out[6] = PelcoPFrame::endByte;
  out[7] = static_cast<std::uint8_t>(out[0] ^ out[1] ^ out[2] ^ out[3] ^ out[4] ^ out[5] ^ out[6]);
}

// Writes at the start of the record's buffer and leaves the bytes after the first frame as they
// were; codeLength tells the host how many count.
std::int32_t oneFrame(ControlRequest& request, std::uint8_t data1, std::uint8_t data2,
                      std::uint8_t data3, std::uint8_t data4) {
  writeFrame(request.code, request.address, data1, data2, data3, data4);
  request.codeLength = PELCOP_FRAME_SIZE;
  return 1;
}

// The command number travels in the second data byte and its argument in the fourth. Only the
// argument's low eight bits are sent, so 99 goes out as 0x63 and 256 as 0.
std::int32_t extended(ControlRequest& request, std::uint8_t number, std::int32_t argument) {
  return oneFrame(request, 0, number, 0, static_cast<std::uint8_t>(argument & 0xFF));
}

// Fills the sequence with identical frames whose data bytes are all zero. The loop ends on an
// exact match, so the sequence size must be a multiple of the frame size.
std::int32_t stopSequence(ControlRequest& request) {
  for (std::uint8_t* frame = request.code; frame != request.code + PELCOP_STOP_SEQUENCE_SIZE;
       frame += PELCOP_FRAME_SIZE) {
    writeFrame(frame, request.address, 0, 0, 0, 0);
  }
  request.codeLength = PELCOP_STOP_SEQUENCE_SIZE;
  return 1;
}

// The limit is inclusive and also keeps the negation and the product in speedByte far from
// overflow.
bool speedAccepted(std::int32_t speed) {
  return speed >= -101 && speed <= 101;
}

// Scales the magnitude so that 100 gives topSpeed, rounding down; the sign is left to `direction`.
// Multiplying comes first because 50 / 100 alone would already be 0.
std::uint8_t speedByte(std::int32_t speed) {
  return static_cast<std::uint8_t>((speed < 0 ? -speed : speed) * bits::topSpeed / 100);
}

std::uint8_t direction(std::int32_t speed, std::uint8_t positive, std::uint8_t negative) {
  return speed > 0 ? positive : speed < 0 ? negative : std::uint8_t{0};
}

// Checks both speeds before writing, so a refused move sets codeLength to 0 but leaves the
// buffer's bytes alone. Pan and tilt bits share one byte, which lets a single frame carry a
// diagonal; pan speed goes in the third data byte and tilt speed in the fourth. Two zero speeds
// give the same bytes as one stop frame.
std::int32_t move(ControlRequest& request) {
  const std::int32_t pan = request.panSpeed;
  const std::int32_t tilt = request.tiltSpeed;
  if (!speedAccepted(pan) || !speedAccepted(tilt)) {
    request.codeLength = 0;
    return 0;
  }
  const auto directions = static_cast<std::uint8_t>(direction(pan, bits::panRight, bits::panLeft) |
                                                    direction(tilt, bits::tiltUp, bits::tiltDown));
  return oneFrame(request, 0, directions, speedByte(pan), speedByte(tilt));
}

}  // namespace

// `used`: on Windows only a module-definition file names it, which link-time optimisation misses.
extern "C" [[gnu::used]] PELCOP_API(int32_t) GetControlCode(int32_t code, ControlRequest* request) {
  if (request == nullptr) {
    return 0;
  }
  ControlRequest& r = *request;
  switch (code) {
    case PELCOP_CODE_GO_TO_PRESET_99:
      return extended(r, bits::goToPreset, 99);
    case PELCOP_CODE_GO_TO_PRESET_96:
      return extended(r, bits::goToPreset, 96);
    case PELCOP_CODE_SET_PRESET_92:
      return extended(r, bits::setPreset, 92);
    case PELCOP_CODE_SET_PRESET_93:
      return extended(r, bits::setPreset, 93);
    case PELCOP_CODE_ZOOM_TELE:
      return oneFrame(r, 0, bits::zoomTele, 0, 0);
    case PELCOP_CODE_ZOOM_WIDE:
      return oneFrame(r, 0, bits::zoomWide, 0, 0);
    case PELCOP_CODE_FOCUS_FAR:
      return oneFrame(r, bits::focusFar, 0, 0, 0);
    case PELCOP_CODE_FOCUS_NEAR:
      return oneFrame(r, bits::focusNear, 0, 0, 0);
    case PELCOP_CODE_IRIS_OPEN:
      return oneFrame(r, bits::irisOpen, 0, 0, 0);
    case PELCOP_CODE_IRIS_CLOSE:
      return oneFrame(r, bits::irisClose, 0, 0, 0);
    case PELCOP_CODE_SET_AUX_2:
      return extended(r, bits::setAuxiliary, 2);
    case PELCOP_CODE_CLEAR_AUX_2:
      return extended(r, bits::clearAuxiliary, 2);
    // Every stop code gets the same full sequence, whichever function it ends.
    case PELCOP_CODE_ZOOM_TELE_STOP:
    case PELCOP_CODE_ZOOM_WIDE_STOP:
    case PELCOP_CODE_FOCUS_FAR_STOP:
    case PELCOP_CODE_FOCUS_NEAR_STOP:
    case PELCOP_CODE_IRIS_OPEN_STOP:
    case PELCOP_CODE_IRIS_CLOSE_STOP:
    case PELCOP_CODE_STOP:
      return stopSequence(r);
    case PELCOP_CODE_MOVE:
      return move(r);
    case PELCOP_CODE_GO_TO_PRESET:
      // Unlike a refused move, a refused preset leaves codeLength untouched. 256 is accepted and
      // goes out as 0.
      if (r.preset < 1 || r.preset > 256) {
        return 0;
      }
      return extended(r, bits::goToPreset, r.preset);
    // No range check applies here: the low eight bits are sent whatever the number, so 300 goes
    // out as 44.
    case PELCOP_CODE_SET_PRESET:
      return extended(r, bits::setPreset, r.preset);
    default:
      return 0;
  }
}
