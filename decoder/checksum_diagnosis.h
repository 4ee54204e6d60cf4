#ifndef PELCOP_DECODER_CHECKSUM_DIAGNOSIS_H
#define PELCOP_DECODER_CHECKSUM_DIAGNOSIS_H

#include <cstdint>
#include <string>

#include "encoder/pelco_p_frame.h"

namespace pelcop::decoder {

// The checksum a frame carries against the one its first seven bytes call for.
struct ChecksumDiagnosis {
  std::uint8_t received = 0;
  std::uint8_t expected = 0;
  // A common mistake in the field leaves STX and ETX out of the exclusive-or; such a checksum
  // differs from the right one by 0xA0 ^ 0xAF = 0x0F.
  bool computedWithoutStartAndEnd = false;

  bool matches() const noexcept { return received == expected; }
};

ChecksumDiagnosis diagnoseChecksum(const PelcoPFrame& frame) noexcept;

// For a checksum that does not match:
// "bad checksum 0x18, should be 0x17 (0x18 is the checksum computed without STX and ETX)".
std::string explainChecksum(const ChecksumDiagnosis& diagnosis);

}  // namespace pelcop::decoder

#endif
