#ifndef PELCOP_PROTOCOL_PELCO_D_FRAME_H
#define PELCOP_PROTOCOL_PELCO_D_FRAME_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/frame.h"

namespace pelcop {

// A Pelco-D frame, the other protocol of the same domes, which reaches a Pelco-P line when a host
// or a dome is set to the wrong one:
//
//   byte  0     1        2          3          4      5      6
//         sync  address  command 1  command 2  data1  data2  checksum
//         FF                                                 sum of bytes 1 to 5, modulo 256
struct PelcoDFrame {
  static constexpr std::size_t size = 7;
  static constexpr std::uint8_t syncByte = 0xFF;

  std::array<std::uint8_t, size> bytes{};

  constexpr std::uint8_t address() const noexcept { return bytes[1]; }

  // The same command in Pelco-P's data bytes, so that one vocabulary describes both: pan, tilt and
  // zoom share their bits; focus and iris move from command 1 and bit 7 of command 2 into data1;
  // the speeds, or an extended command's argument, follow.
  constexpr FrameData asPelcoPData() const noexcept {
    const std::uint8_t command1 = bytes[2];
    const std::uint8_t command2 = bytes[3];
    std::uint8_t data1 = 0;
    data1 |= (command2 & 0x80) != 0 ? bits::focusFar : 0;
    data1 |= (command1 & 0x01) != 0 ? bits::focusNear : 0;
    data1 |= (command1 & 0x02) != 0 ? bits::irisOpen : 0;
    data1 |= (command1 & 0x04) != 0 ? bits::irisClose : 0;
    return {data1, static_cast<std::uint8_t>(command2 & 0x7F), bytes[4], bytes[5]};
  }
};

constexpr std::uint8_t pelcoDChecksum(const std::uint8_t* firstSixBytes) noexcept {
  unsigned sum = 0;
  for (std::size_t i = 1; i < PelcoDFrame::size - 1; ++i) {
    sum += firstSixBytes[i];
  }
  return static_cast<std::uint8_t>(sum & 0xFFu);
}

constexpr bool isPelcoDFrame(const std::uint8_t* sevenBytes) noexcept {
  return sevenBytes[0] == PelcoDFrame::syncByte &&
         pelcoDChecksum(sevenBytes) == sevenBytes[PelcoDFrame::size - 1];
}

}  // namespace pelcop

#endif
