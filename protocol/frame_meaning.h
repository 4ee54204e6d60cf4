#ifndef PELCOP_PROTOCOL_FRAME_MEANING_H
#define PELCOP_PROTOCOL_FRAME_MEANING_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/frame.h"
#include "protocol/pelco_d_frame.h"

namespace pelcop {

// A standard Pelco-P extended command, known by the odd number it puts in data2.
struct ExtendedCommand {
  std::uint8_t number = 0;
  std::string_view name;
  bool takesNumberInData4 = false;  // preset and auxiliary commands: "go to preset 5"
};

// The standard extended command with this number, or nothing for a number without a known name.
std::optional<ExtendedCommand> findExtendedCommand(std::uint8_t number) noexcept;

// What a frame's data bytes tell the dome, in words: "pan left at speed 31". Contradictory bits,
// such as pan left with pan right, are named at the end after "contradictory:"; bits without a
// known meaning are given as raw bits.
std::string describeCommand(const FrameData& data);

// The same with the address: "address 3: pan left at speed 31". STX, ETX and the checksum are not
// looked at.
std::string describeFrame(const PelcoPFrame& frame);

// A Pelco-D frame in the same words: "address 3: pan left at speed 31".
std::string describePelcoDFrame(const PelcoDFrame& frame);

// For a checksum that does not match:
// "bad checksum 0x18, should be 0x17 (0x18 is the checksum computed without STX and ETX)".
std::string explainChecksum(const ChecksumDiagnosis& diagnosis);

}  // namespace pelcop

#endif
