#include "encoder/pelco_p_encoder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace pelcop {
namespace {

constexpr std::int32_t firstCode = PELCOP_CODE_GO_TO_PRESET_99;
constexpr std::int32_t lastCode = PELCOP_CODE_SET_PRESET;

constexpr std::int32_t firstGoToPreset = 1;
constexpr std::int32_t lastGoToPreset = 256;

constexpr std::uint8_t lowByte(std::int32_t value) noexcept {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// How a frame is built here. A frame is STX, address, data1 to data4, ETX and the exclusive-or of
// those seven bytes (protocol/frame.h). Because the checksum is an exclusive-or, the frame of a
// command with some inputs is the command's frame for address 0 and no inputs, XOR the change that
// each input makes on its own: setting a byte to a value flips that byte and the checksum by the
// same bits, whatever the other bytes hold. So the tables below hold, for every possible address,
// data4 and speed, "makeFrame with that input" XOR "makeFrame without it", worked out at compile
// time by the same makeFrame that builds frames byte by byte, and a call is a table look-up per
// input and one XOR of 8-byte words. The encoder tests compare every command with frames worked
// out by hand.
//
// A frame's eight bytes as one word. Frames combine byte by byte with exclusive-or, and
// on whole words that gives the same bytes in either byte order.
using FrameWord = std::uint64_t;

constexpr FrameWord toWord(const PelcoPFrame& frame) noexcept {
  return std::bit_cast<FrameWord>(frame.bytes);
}

// What an input changes in a frame: the frame with the input XOR the frame without it. The
// checksum is the exclusive-or of the other bytes, so a change carries its own share of the
// checksum, and the changes of different bytes XOR together into a correct frame. Every change is
// worked out at compile time by makeFrame, and a call only looks its inputs up.
constexpr FrameWord change(FrameData withInput, std::uint8_t address = 0) noexcept {
  return toWord(makeFrame(address, withInput)) ^ toWord(makeFrame(0, FrameData{}));
}

using ByteChanges = std::array<FrameWord, 256>;

constexpr ByteChanges changesOfEveryAddress() noexcept {
  ByteChanges changes{};
  for (std::size_t address = 0; address < changes.size(); ++address) {
    changes[address] = change(FrameData{}, static_cast<std::uint8_t>(address));
  }
  return changes;
}

constexpr ByteChanges changesOfEveryData4() noexcept {
  ByteChanges changes{};
  for (std::size_t value = 0; value < changes.size(); ++value) {
    changes[value] = change(FrameData{0x00, 0x00, 0x00, static_cast<std::uint8_t>(value)});
  }
  return changes;
}

constexpr ByteChanges addressChanges = changesOfEveryAddress();
constexpr ByteChanges data4Changes = changesOfEveryData4();

// Host speeds run on a scale of 100 and frame speeds to 63, the division truncating. Magnitudes
// to 101 scale to at most 63; from 102 on they scale past it and are refused.
constexpr std::int32_t topAcceptedMagnitude = 101;

constexpr std::uint8_t scaledSpeed(std::int32_t magnitude) noexcept {
  return static_cast<std::uint8_t>(magnitude * bits::topSpeed / 100);
}

static_assert(scaledSpeed(topAcceptedMagnitude) == bits::topSpeed);
static_assert((topAcceptedMagnitude + 1) * bits::topSpeed / 100 > bits::topSpeed);

// Pan and tilt share data2; their direction bits are apart, so XOR-ing their changes ORs them.
static_assert(((bits::panRight | bits::panLeft) & (bits::tiltUp | bits::tiltDown)) == 0);

using AxisChanges = std::array<FrameWord, 2 * topAcceptedMagnitude + 1>;

// The place of a speed in an axis's changes. Speeds outside -101 to 101 wrap past the end in
// unsigned arithmetic, INT32_MIN and INT32_MAX included.
constexpr std::uint32_t axisIndex(std::int32_t speed) noexcept {
  return static_cast<std::uint32_t>(speed) + static_cast<std::uint32_t>(topAcceptedMagnitude);
}

// The change of every accepted speed of one axis: its direction bit in data2, its speed byte in
// data3 for pan or data4 for tilt.
template <bool isPan>
constexpr AxisChanges axisChanges(std::uint8_t positiveBit, std::uint8_t negativeBit) noexcept {
  AxisChanges changes{};
  for (std::int32_t speed = -topAcceptedMagnitude; speed <= topAcceptedMagnitude; ++speed) {
    const std::uint8_t direction = speed > 0 ? positiveBit : speed < 0 ? negativeBit : 0;
    const std::uint8_t speedByte = scaledSpeed(speed < 0 ? -speed : speed);
    changes[axisIndex(speed)] = isPan ? change(FrameData{0x00, direction, speedByte, 0x00})
                                      : change(FrameData{0x00, direction, 0x00, speedByte});
  }
  return changes;
}

constexpr AxisChanges panChanges = axisChanges<true>(bits::panRight, bits::panLeft);
constexpr AxisChanges tiltChanges = axisChanges<false>(bits::tiltUp, bits::tiltDown);

// The command's frame, made for address 0, for the request's address.
FrameWord addressed(FrameWord commandFrame, const ControlRequest& request) noexcept {
  return commandFrame ^ addressChanges[request.address];
}

void copyFrame(ControlRequest& request, std::size_t offset, FrameWord frame) noexcept {
  std::memcpy(request.code + offset, &frame, PelcoPFrame::size);
}

// A preset command's frame with the low 8 bits of the request's preset in data4.
FrameWord presetFrame(FrameWord commandFrame, const ControlRequest& request) noexcept {
  return addressed(commandFrame, request) ^ data4Changes[lowByte(request.preset)];
}

// A refused move still clears the length: hosts see 0 bytes to send. Apart from the move, so that
// the compiler does not merge its store of the length with the accepted move's, which costs the
// accepted move a few instructions.
[[gnu::cold, gnu::noinline]] std::int32_t refuseMove(ControlRequest& request) noexcept {
  request.codeLength = 0;
  return nothingToSend;
}

std::int32_t writeFrame(ControlRequest& request, FrameWord frame) noexcept {
  copyFrame(request, 0, frame);
  request.codeLength = PELCOP_FRAME_SIZE;
  return framesWritten;
}

}  // namespace

// Its size is a power of two, so that finding an entry is a shift.
struct alignas(16) PelcoPEncoder::Command {
  // The command's frame for address 0, with every byte the call supplies still 0.
  FrameWord frame = 0;
  Operation operation = &PelcoPEncoder::refuse;
};

std::int32_t PelcoPEncoder::encode(std::int32_t code, ControlRequest& request) const noexcept {
  static_assert(std::has_single_bit(sizeof(Command)));
  using Table = std::array<Command, lastCode - firstCode + 1>;
  static constexpr Table table = [] {
    Table commands{};
    const auto add = [&commands](std::int32_t commandCode, Operation operation,
                                 FrameData data = {}) {
      commands[static_cast<std::size_t>(commandCode - firstCode)] =
          Command{toWord(makeFrame(0, data)), operation};
    };
    add(PELCOP_CODE_GO_TO_PRESET_99, &writeFixedFrame, extendedCommand(bits::goToPreset, 99));
    add(PELCOP_CODE_GO_TO_PRESET_96, &writeFixedFrame, extendedCommand(bits::goToPreset, 96));
    add(PELCOP_CODE_SET_PRESET_92, &writeFixedFrame, extendedCommand(bits::setPreset, 92));
    add(PELCOP_CODE_SET_PRESET_93, &writeFixedFrame, extendedCommand(bits::setPreset, 93));
    add(PELCOP_CODE_ZOOM_TELE, &writeFixedFrame, {0x00, bits::zoomTele, 0x00, 0x00});
    add(PELCOP_CODE_ZOOM_WIDE, &writeFixedFrame, {0x00, bits::zoomWide, 0x00, 0x00});
    add(PELCOP_CODE_FOCUS_FAR, &writeFixedFrame, {bits::focusFar, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_FOCUS_NEAR, &writeFixedFrame, {bits::focusNear, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_IRIS_OPEN, &writeFixedFrame, {bits::irisOpen, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_IRIS_CLOSE, &writeFixedFrame, {bits::irisClose, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_SET_AUX_2, &writeFixedFrame, extendedCommand(bits::setAuxiliary, 2));
    add(PELCOP_CODE_CLEAR_AUX_2, &writeFixedFrame, extendedCommand(bits::clearAuxiliary, 2));
    for (const std::int32_t stopCode :
         {PELCOP_CODE_ZOOM_TELE_STOP, PELCOP_CODE_ZOOM_WIDE_STOP, PELCOP_CODE_FOCUS_FAR_STOP,
          PELCOP_CODE_FOCUS_NEAR_STOP, PELCOP_CODE_IRIS_OPEN_STOP, PELCOP_CODE_IRIS_CLOSE_STOP,
          PELCOP_CODE_STOP}) {
      add(stopCode, &writeStopSequence);
    }
    add(PELCOP_CODE_MOVE, &writeMove);
    add(PELCOP_CODE_GO_TO_PRESET, &writeGoToPreset, extendedCommand(bits::goToPreset, 0));
    add(PELCOP_CODE_SET_PRESET, &writeSetPreset, extendedCommand(bits::setPreset, 0));
    return commands;
  }();

  // The whole 32-bit code is compared: in unsigned arithmetic, codes below the first one wrap past
  // the end of the table, so negative codes and codes that share only their low bits with a known
  // one are refused by the one comparison.
  const std::uint32_t index =
      static_cast<std::uint32_t>(code) - static_cast<std::uint32_t>(firstCode);
  if (index >= table.size()) {
    return nothingToSend;
  }
  const Command& command = table[index];
  return command.operation(command, request);
}

std::int32_t PelcoPEncoder::writeFixedFrame(const Command& command,
                                            ControlRequest& request) noexcept {
  return writeFrame(request, addressed(command.frame, request));
}

std::int32_t PelcoPEncoder::writeStopSequence(const Command& command,
                                              ControlRequest& request) noexcept {
  const FrameWord stopFrame = addressed(command.frame, request);
  for (std::size_t copy = 0; copy < 3; ++copy) {
    copyFrame(request, copy * PelcoPFrame::size, stopFrame);
  }
  request.codeLength = PELCOP_STOP_SEQUENCE_SIZE;
  return framesWritten;
}

std::int32_t PelcoPEncoder::writeMove(const Command& command, ControlRequest& request) noexcept {
  const std::uint32_t panIndex = axisIndex(request.panSpeed);
  const std::uint32_t tiltIndex = axisIndex(request.tiltSpeed);
  if (panIndex >= panChanges.size() || tiltIndex >= tiltChanges.size()) {
    return refuseMove(request);
  }
  return writeFrame(
      request, addressed(command.frame, request) ^ panChanges[panIndex] ^ tiltChanges[tiltIndex]);
}

std::int32_t PelcoPEncoder::writeGoToPreset(const Command& command,
                                            ControlRequest& request) noexcept {
  if (request.preset < firstGoToPreset || request.preset > lastGoToPreset) {
    return nothingToSend;
  }
  // 256 is accepted and goes out in the low byte as 0x00.
  return writeFrame(request, presetFrame(command.frame, request));
}

std::int32_t PelcoPEncoder::writeSetPreset(const Command& command,
                                           ControlRequest& request) noexcept {
  return writeFrame(request, presetFrame(command.frame, request));
}

std::int32_t PelcoPEncoder::refuse(const Command& /*command*/,
                                   ControlRequest& /*request*/) noexcept {
  return nothingToSend;
}

}  // namespace pelcop
