/*
 * Checks the checksum diagnosis on one pan-left frame carrying the right checksum, an unrelated
 * one, and the one that leaves out STX and ETX.
 */
#include "decoder/checksum_diagnosis.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelcop::decoder {
namespace {

// The frame is taken by value, so the shared panLeft keeps its own checksum.
PelcoPFrame withChecksum(PelcoPFrame frame, std::uint8_t checksum) {
  frame.bytes[7] = checksum;
  return frame;
}

const PelcoPFrame panLeft = makeFrame(0x03, {0x00, 0x04, 0x1F, 0x00});  // checksum 0x17

TEST(ChecksumDiagnosis, AcceptsTheExclusiveOrOfTheFirstSevenBytes) {
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(panLeft);
  EXPECT_TRUE(diagnosis.matches());
  EXPECT_EQ(diagnosis.expected, 0x17);
  EXPECT_FALSE(diagnosis.computedWithoutStartAndEnd);
}

// 0x42 is neither 0x17 nor 0x17 ^ 0x0F = 0x18, so the explanation ends without the remark in
// parentheses.
TEST(ChecksumDiagnosis, GivesTheChecksumAWrongFrameShouldCarry) {
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(withChecksum(panLeft, 0x42));
  EXPECT_FALSE(diagnosis.matches());
  EXPECT_EQ(diagnosis.received, 0x42);
  EXPECT_EQ(diagnosis.expected, 0x17);
  EXPECT_FALSE(diagnosis.computedWithoutStartAndEnd);
  EXPECT_EQ(explainChecksum(diagnosis), "bad checksum 0x42, should be 0x17");
}

// 0x03 ^ 0x04 ^ 0x1F = 0x18; the two zero data bytes would change nothing.
TEST(ChecksumDiagnosis, RecognisesAChecksumComputedWithoutStartAndEnd) {
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(withChecksum(panLeft, 0x03 ^ 0x04 ^ 0x1F));
  EXPECT_TRUE(diagnosis.computedWithoutStartAndEnd);
  EXPECT_EQ(explainChecksum(diagnosis),
            "bad checksum 0x18, should be 0x17 (0x18 is the checksum computed without STX and "
            "ETX)");
}

}  // namespace
}  // namespace pelcop::decoder
