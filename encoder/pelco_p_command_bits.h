#ifndef PELCOP_ENCODER_PELCO_P_COMMAND_BITS_H
#define PELCOP_ENCODER_PELCO_P_COMMAND_BITS_H

#include <cstdint>

namespace pelcop::bits {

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

// data3 and data4 of a move: the speed byte runs from 0 to this.
constexpr std::uint8_t topSpeed = 63;

}  // namespace pelcop::bits

#endif
