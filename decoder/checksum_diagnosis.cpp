/*
 * Compares the checksum byte a frame carries with the one computed from its bytes, recognises one
 * particular wrong way of computing it, and puts the finding into words.
 */
#include "decoder/checksum_diagnosis.h"

#include "decoder/hex_text.h"

namespace pelcop::decoder {
namespace {

constexpr std::size_t checksumIndex = PelcoPFrame::size - 1;
constexpr std::uint8_t startAndEndBytes = PelcoPFrame::startByte ^ PelcoPFrame::endByte;

}  // namespace

ChecksumDiagnosis diagnoseChecksum(const PelcoPFrame& frame) noexcept {
  ChecksumDiagnosis diagnosis;
  diagnosis.received = frame.bytes[checksumIndex];
  diagnosis.expected = frameChecksum(frame.bytes.data());
  // Applying exclusive-or twice cancels out, so this takes both bytes back out of the right
  // checksum: 0x17 ^ 0x0F = 0x18.
  diagnosis.computedWithoutStartAndEnd =
      diagnosis.received == (diagnosis.expected ^ startAndEndBytes);
  return diagnosis;
}

std::string explainChecksum(const ChecksumDiagnosis& diagnosis) {
  std::string explanation = "bad checksum " + formatHexByte(diagnosis.received) + ", should be " +
                            formatHexByte(diagnosis.expected);
  if (diagnosis.computedWithoutStartAndEnd) {
    explanation +=
        " (" + formatHexByte(diagnosis.received) + " is the checksum computed without STX and ETX)";
  }
  return explanation;
}

}  // namespace pelcop::decoder
