#ifndef PELCOP_ENCODER_PELCO_P_FRAME_H
#define PELCOP_ENCODER_PELCO_P_FRAME_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelcop {

// The four data bytes of a frame: data1 carries focus and iris, data2 pan, tilt and zoom or an
// extended command number, data3 and data4 speeds or the extended command's argument.
struct FrameData {
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint8_t data3 = 0;
  std::uint8_t data4 = 0;
};

// One Pelco-P frame as it goes on the line: STX, address, data1 to data4, ETX, checksum.
struct PelcoPFrame {
  static constexpr std::size_t size = 8;
  static constexpr std::uint8_t startByte = 0xA0;
  static constexpr std::uint8_t endByte = 0xAF;

  std::array<std::uint8_t, size> bytes{};
};

// The checksum is the exclusive-or of the seven bytes before it, STX and ETX included.
constexpr std::uint8_t frameChecksum(const std::uint8_t* firstSevenBytes) noexcept {
  std::uint8_t checksum = 0;
  for (std::size_t i = 0; i < PelcoPFrame::size - 1; ++i) {
    checksum ^= firstSevenBytes[i];
  }
  return checksum;
}

constexpr PelcoPFrame makeFrame(std::uint8_t address, FrameData data) noexcept {
  PelcoPFrame frame;
  frame.bytes = {PelcoPFrame::startByte, address, data.data1, data.data2, data.data3, data.data4,
                 PelcoPFrame::endByte,   0};
  frame.bytes[7] = frameChecksum(frame.bytes.data());
  return frame;
}

}  // namespace pelcop

#endif
