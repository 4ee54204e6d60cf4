#ifndef PELCOP_PROTOCOL_FRAME_H
#define PELCOP_PROTOCOL_FRAME_H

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

  friend constexpr bool operator==(const FrameData&, const FrameData&) = default;
};

// One Pelco-P frame as it goes on the line:
//
//   byte  0    1        2      3      4      5      6    7
//         STX  address  data1  data2  data3  data4  ETX  checksum
//         A0                                        AF   XOR of bytes 0 to 6
struct PelcoPFrame {
  static constexpr std::size_t size = 8;
  static constexpr std::size_t addressIndex = 1;
  static constexpr std::size_t endIndex = 6;
  static constexpr std::size_t checksumIndex = 7;
  static constexpr std::uint8_t startByte = 0xA0;
  static constexpr std::uint8_t endByte = 0xAF;

  std::array<std::uint8_t, size> bytes{};

  constexpr std::uint8_t address() const noexcept { return bytes[addressIndex]; }
  constexpr FrameData data() const noexcept { return {bytes[2], bytes[3], bytes[4], bytes[5]}; }

  friend constexpr bool operator==(const PelcoPFrame&, const PelcoPFrame&) = default;
};

// The checksum is the exclusive-or of the seven bytes before it, STX and ETX included.
constexpr std::uint8_t frameChecksum(const std::uint8_t* firstSevenBytes) noexcept {
  std::uint8_t checksum = 0;
  for (std::size_t i = 0; i < PelcoPFrame::checksumIndex; ++i) {
    checksum ^= firstSevenBytes[i];
  }
  return checksum;
}

constexpr PelcoPFrame makeFrame(std::uint8_t address, FrameData data) noexcept {
  PelcoPFrame frame;
  frame.bytes = {PelcoPFrame::startByte, address, data.data1, data.data2, data.data3, data.data4,
                 PelcoPFrame::endByte,   0};
  frame.bytes[PelcoPFrame::checksumIndex] = frameChecksum(frame.bytes.data());
  return frame;
}

// The checksum a frame carries against the one its first seven bytes call for.
struct ChecksumDiagnosis {
  // A common mistake in the field leaves STX and ETX out of the exclusive-or; such a checksum
  // differs from the right one by 0xA0 ^ 0xAF = 0x0F.
  static constexpr std::uint8_t startAndEndBytes = PelcoPFrame::startByte ^ PelcoPFrame::endByte;

  std::uint8_t received = 0;
  std::uint8_t expected = 0;

  constexpr bool matches() const noexcept { return received == expected; }
  constexpr bool computedWithoutStartAndEnd() const noexcept {
    return received == (expected ^ startAndEndBytes);
  }
};

constexpr ChecksumDiagnosis diagnoseChecksum(const PelcoPFrame& frame) noexcept {
  return {frame.bytes[PelcoPFrame::checksumIndex], frameChecksum(frame.bytes.data())};
}

namespace bits {

// data1: lens commands.
constexpr std::uint8_t focusFar = 0x01;
constexpr std::uint8_t focusNear = 0x02;
constexpr std::uint8_t irisOpen = 0x04;
constexpr std::uint8_t irisClose = 0x08;

// data2 of an ordinary command: pan, tilt and zoom. Bit 0x01 is clear.
constexpr std::uint8_t panRight = 0x02;
constexpr std::uint8_t panLeft = 0x04;
constexpr std::uint8_t tiltUp = 0x08;
constexpr std::uint8_t tiltDown = 0x10;
constexpr std::uint8_t zoomTele = 0x20;
constexpr std::uint8_t zoomWide = 0x40;

// data2 of an extended command has bit 0x01 set; its argument goes in data4 and data3 is 0.
constexpr std::uint8_t extendedCommandBit = 0x01;
constexpr std::uint8_t setPreset = 0x03;
constexpr std::uint8_t clearPreset = 0x05;
constexpr std::uint8_t goToPreset = 0x07;
constexpr std::uint8_t setAuxiliary = 0x09;
constexpr std::uint8_t clearAuxiliary = 0x0B;

// data3 and data4 of a move: the speed byte runs from 0 to topSpeed; pan also knows turbo.
constexpr std::uint8_t topSpeed = 63;
constexpr std::uint8_t turboPanSpeed = 0x40;

}  // namespace bits

constexpr FrameData extendedCommand(std::uint8_t number, std::uint8_t argument) noexcept {
  return {0x00, number, 0x00, argument};
}

}  // namespace pelcop

#endif
