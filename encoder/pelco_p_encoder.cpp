#include "encoder/pelco_p_encoder.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "encoder/pelco_p_command_bits.h"

namespace pelcop {
namespace {

constexpr std::int32_t firstCode = PELCOP_CODE_GO_TO_PRESET_99;
constexpr std::int32_t lastCode = PELCOP_CODE_SET_PRESET;

constexpr std::int32_t firstGoToPreset = 1;
constexpr std::int32_t lastGoToPreset = 256;

constexpr std::uint8_t lowByte(std::int32_t value) noexcept {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

constexpr FrameData extendedCommand(std::uint8_t number, std::uint8_t argument) noexcept {
  return {0x00, number, 0x00, argument};
}

// Host speeds run on a scale of 100 and frame speeds to 63. The magnitude is taken in 64 bits so
// that every 32-bit speed, INT32_MIN included, scales without overflow; 102 and more scale past 63.
constexpr std::int64_t scaleSpeed(std::int32_t speed) noexcept {
  const std::int64_t magnitude = speed < 0 ? -static_cast<std::int64_t>(speed) : speed;
  return magnitude * bits::topSpeed / 100;
}

constexpr std::uint8_t moveDirection(std::int32_t panSpeed, std::int32_t tiltSpeed) noexcept {
  std::uint8_t direction = 0;
  if (panSpeed > 0) {
    direction |= bits::panRight;
  } else if (panSpeed < 0) {
    direction |= bits::panLeft;
  }
  if (tiltSpeed > 0) {
    direction |= bits::tiltUp;
  } else if (tiltSpeed < 0) {
    direction |= bits::tiltDown;
  }
  return direction;
}

std::int32_t writeFrame(ControlRequest& request, FrameData data) noexcept {
  const PelcoPFrame frame = makeFrame(request.address, data);
  std::memcpy(request.code, frame.bytes.data(), PelcoPFrame::size);
  request.codeLength = PELCOP_FRAME_SIZE;
  return bytesWritten;
}

}  // namespace

std::int32_t PelcoPEncoder::encode(std::int32_t code, ControlRequest& request) const noexcept {
  const Command* command = findCommand(code);
  if (command == nullptr) {
    return nothingToSend;
  }
  return (this->*command->operation)(*command, request);
}

const PelcoPEncoder::Command* PelcoPEncoder::findCommand(std::int32_t code) noexcept {
  using Table = std::array<Command, lastCode - firstCode + 1>;
  static constexpr Table table = [] {
    Table commands{};
    const auto add = [&commands](std::int32_t commandCode, Operation operation,
                                 FrameData frame = {}) {
      commands[static_cast<std::size_t>(commandCode - firstCode)] = Command{operation, frame};
    };
    add(PELCOP_CODE_GO_TO_PRESET_99, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::goToPreset, 99));
    add(PELCOP_CODE_GO_TO_PRESET_96, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::goToPreset, 96));
    add(PELCOP_CODE_SET_PRESET_92, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::setPreset, 92));
    add(PELCOP_CODE_SET_PRESET_93, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::setPreset, 93));
    add(PELCOP_CODE_ZOOM_TELE, &PelcoPEncoder::sendFixedFrame, {0x00, bits::zoomTele, 0x00, 0x00});
    add(PELCOP_CODE_ZOOM_WIDE, &PelcoPEncoder::sendFixedFrame, {0x00, bits::zoomWide, 0x00, 0x00});
    add(PELCOP_CODE_FOCUS_FAR, &PelcoPEncoder::sendFixedFrame, {bits::focusFar, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_FOCUS_NEAR, &PelcoPEncoder::sendFixedFrame,
        {bits::focusNear, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_IRIS_OPEN, &PelcoPEncoder::sendFixedFrame, {bits::irisOpen, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_IRIS_CLOSE, &PelcoPEncoder::sendFixedFrame,
        {bits::irisClose, 0x00, 0x00, 0x00});
    add(PELCOP_CODE_SET_AUX_2, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::setAuxiliary, 2));
    add(PELCOP_CODE_CLEAR_AUX_2, &PelcoPEncoder::sendFixedFrame,
        extendedCommand(bits::clearAuxiliary, 2));
    for (const std::int32_t stopCode :
         {PELCOP_CODE_ZOOM_TELE_STOP, PELCOP_CODE_ZOOM_WIDE_STOP, PELCOP_CODE_FOCUS_FAR_STOP,
          PELCOP_CODE_FOCUS_NEAR_STOP, PELCOP_CODE_IRIS_OPEN_STOP, PELCOP_CODE_IRIS_CLOSE_STOP,
          PELCOP_CODE_STOP}) {
      add(stopCode, &PelcoPEncoder::sendStopSequence);
    }
    add(PELCOP_CODE_MOVE, &PelcoPEncoder::move);
    add(PELCOP_CODE_GO_TO_PRESET, &PelcoPEncoder::goToPreset);
    add(PELCOP_CODE_SET_PRESET, &PelcoPEncoder::setPreset);
    return commands;
  }();

  // The whole 32-bit code is compared, so negative codes and codes that share only their low
  // bits with a known one are absent.
  if (code < firstCode || code > lastCode) {
    return nullptr;
  }
  const Command& command = table[static_cast<std::size_t>(code - firstCode)];
  return command.operation != nullptr ? &command : nullptr;
}

std::int32_t PelcoPEncoder::sendFixedFrame(const Command& command,
                                           ControlRequest& request) const noexcept {
  return writeFrame(request, command.frame);
}

std::int32_t PelcoPEncoder::sendStopSequence(const Command& /*command*/,
                                             ControlRequest& request) const noexcept {
  const PelcoPFrame stopFrame = makeFrame(request.address, FrameData{});
  for (std::size_t copy = 0; copy < 3; ++copy) {
    std::memcpy(request.code + copy * PelcoPFrame::size, stopFrame.bytes.data(), PelcoPFrame::size);
  }
  request.codeLength = PELCOP_STOP_SEQUENCE_SIZE;
  return bytesWritten;
}

std::int32_t PelcoPEncoder::move(const Command& /*command*/,
                                 ControlRequest& request) const noexcept {
  // A refused move still clears the length: hosts see 0 bytes to send.
  request.codeLength = 0;
  const std::int64_t panSpeed = scaleSpeed(request.panSpeed);
  const std::int64_t tiltSpeed = scaleSpeed(request.tiltSpeed);
  if (panSpeed > bits::topSpeed || tiltSpeed > bits::topSpeed) {
    return nothingToSend;
  }
  return writeFrame(request,
                    {0x00, moveDirection(request.panSpeed, request.tiltSpeed),
                     static_cast<std::uint8_t>(panSpeed), static_cast<std::uint8_t>(tiltSpeed)});
}

std::int32_t PelcoPEncoder::goToPreset(const Command& /*command*/,
                                       ControlRequest& request) const noexcept {
  if (request.preset < firstGoToPreset || request.preset > lastGoToPreset) {
    return nothingToSend;
  }
  // 256 is accepted and goes out in the low byte as 0x00.
  return writeFrame(request, extendedCommand(bits::goToPreset, lowByte(request.preset)));
}

std::int32_t PelcoPEncoder::setPreset(const Command& /*command*/,
                                      ControlRequest& request) const noexcept {
  return writeFrame(request, extendedCommand(bits::setPreset, lowByte(request.preset)));
}

}  // namespace pelcop
