/*
 * Checks the wording describeFrame gives for Pelco P frames and what diagnoseChecksum and
 * explainChecksum say about their last byte. The parameterised rows hold only the four data bytes;
 * makeFrame builds the full frame around them for address 3. The checksum tests start from one
 * valid frame and overwrite its checksum to get the faulty ones.
 */
#include "protocol/frame_meaning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pelcop {
namespace {

// One row: the data bytes data1 to data4, and the text expected after the address prefix.
struct DescribedFrame {
  FrameData data;
  std::string description;
};

class FrameIsDescribed : public testing::TestWithParam<DescribedFrame> {};

TEST_P(FrameIsDescribed, InWords) {
  EXPECT_EQ(describeFrame(makeFrame(0x03, GetParam().data)),
            "address 3: " + GetParam().description);
}

// In these frames data1 carries the focus and iris bits, data2 the pan, tilt and zoom bits, data3
// the pan speed and data4 the tilt speed. For example, data2 0x2C is 0x20, 0x08 and 0x04, which
// reads as zoom tele, tilt up and pan left. Speed 0x40 is turbo for pan but out of range for tilt.
// A speed without its direction bit is still reported, and leftover bits are listed after the
// motions.
INSTANTIATE_TEST_SUITE_P(
    OrdinaryCommands, FrameIsDescribed,
    testing::Values(
        DescribedFrame{{0x00, 0x00, 0x00, 0x00}, "stop"},
        DescribedFrame{{0x00, 0x04, 0x1F, 0x00}, "pan left at speed 31"},
        DescribedFrame{{0x00, 0x02, 0x3F, 0x00}, "pan right at speed 63"},
        DescribedFrame{{0x00, 0x02, 0x40, 0x00}, "pan right at turbo speed"},
        DescribedFrame{{0x00, 0x02, 0x41, 0x00}, "pan right at out-of-range speed 0x41"},
        DescribedFrame{{0x00, 0x08, 0x00, 0x20}, "tilt up at speed 32"},
        DescribedFrame{{0x00, 0x10, 0x00, 0x40}, "tilt down at out-of-range speed 0x40"},
        DescribedFrame{{0x00, 0x12, 0x05, 0x00}, "pan right at speed 5, tilt down at speed 0"},
        DescribedFrame{{0x00, 0x20, 0x00, 0x00}, "zoom tele"},
        DescribedFrame{{0x00, 0x40, 0x00, 0x00}, "zoom wide"},
        DescribedFrame{{0x01, 0x00, 0x00, 0x00}, "focus far"},
        DescribedFrame{{0x02, 0x00, 0x00, 0x00}, "focus near"},
        DescribedFrame{{0x04, 0x00, 0x00, 0x00}, "iris open"},
        DescribedFrame{{0x08, 0x00, 0x00, 0x00}, "iris close"},
        DescribedFrame{{0x05, 0x2C, 0x10, 0x08},
                       "pan left at speed 16, tilt up at speed 8, zoom tele, focus far, iris open"},
        DescribedFrame{{0x00, 0x02, 0x1F, 0x10},
                       "pan right at speed 31, tilt speed 16 without a direction"},
        DescribedFrame{{0x10, 0x00, 0x00, 0x00}, "stop, camera or scan bits 0x10"},
        DescribedFrame{{0x80, 0x80, 0x00, 0x00},
                       "stop, data1 reserved bit 0x80, data2 reserved bit 0x80"},
        DescribedFrame{{0x41, 0x00, 0x00, 0x00}, "focus far, camera or scan bits 0x40"}));

// Several controllers stop a dome with the last speeds still in the frame: without a pan, tilt,
// zoom, focus or iris bit, the dome stops whatever the speed bytes say.
INSTANTIATE_TEST_SUITE_P(
    StopsCarryingSpeeds, FrameIsDescribed,
    testing::Values(
        DescribedFrame{{0x00, 0x00, 0x1F, 0x00}, "stop (pan speed 31 and tilt speed 0 given)"},
        DescribedFrame{{0x00, 0x00, 0x00, 0x3F}, "stop (pan speed 0 and tilt speed 63 given)"},
        DescribedFrame{{0x20, 0x00, 0x40, 0x40},
                       "stop (pan speed 64 and tilt speed 64 given), camera or scan bits 0x20"}));

// When both bits of an opposing pair are set, the text names both directions and then lists the
// conflict after a semicolon. Data2 0x06 is 0x04 and 0x02, so pan left with right. Several
// conflicts share one list, separated by commas.
INSTANTIATE_TEST_SUITE_P(
    ContradictoryBits, FrameIsDescribed,
    testing::Values(
        DescribedFrame{{0x00, 0x06, 0x1F, 0x00},
                       "pan left and right at speed 31; contradictory: pan left with right"},
        DescribedFrame{{0x00, 0x18, 0x00, 0x01},
                       "tilt up and down at speed 1; contradictory: tilt up with down"},
        DescribedFrame{{0x00, 0x60, 0x00, 0x00},
                       "zoom tele and wide; contradictory: zoom tele with wide"},
        DescribedFrame{{0x03, 0x00, 0x00, 0x00},
                       "focus far and near; contradictory: focus far with near"},
        DescribedFrame{{0x0C, 0x00, 0x00, 0x00},
                       "iris open and close; contradictory: iris open with close"},
        DescribedFrame{{0x03, 0x06, 0x01, 0x00},
                       "pan left and right at speed 1, focus far and near; contradictory: pan "
                       "left with right, focus far with near"}));

// An odd data2 marks an extended command, so its bits are no longer read as motions: 0x07 is go to
// preset, not pan left and right. Preset and auxiliary numbers come from data4 in decimal, so 0x63
// reads as 99. Bytes that the command's wording does not cover are appended in hex when they are
// not zero, and an opcode without a name is shown by its value.
INSTANTIATE_TEST_SUITE_P(
    ExtendedCommands, FrameIsDescribed,
    testing::Values(
        DescribedFrame{{0x00, 0x03, 0x00, 0x05}, "set preset 5"},
        DescribedFrame{{0x00, 0x05, 0x00, 0x05}, "clear preset 5"},
        DescribedFrame{{0x00, 0x07, 0x00, 0x63}, "go to preset 99"},
        DescribedFrame{{0x00, 0x09, 0x00, 0x02}, "set auxiliary 2"},
        DescribedFrame{{0x00, 0x0B, 0x00, 0x02}, "clear auxiliary 2"},
        DescribedFrame{{0x00, 0x23, 0x00, 0x00}, "run pattern"},
        DescribedFrame{{0x00, 0x25, 0x00, 0x02}, "set zoom speed, data4 0x02"},
        DescribedFrame{{0x00, 0x0D, 0x00, 0x00}, "extended command 0x0D"},
        DescribedFrame{{0x00, 0x81, 0x12, 0x34}, "extended command 0x81, data3 0x12, data4 0x34"},
        DescribedFrame{{0x40, 0x07, 0x01, 0x05}, "go to preset 5, data1 0x40, data3 0x01"}));

// Empty data means four zero bytes, which describe a stop. The address is printed in decimal with
// no offset, at both ends of its range.
TEST(FrameAddress, IsTheByteOnTheLine) {
  EXPECT_EQ(describeFrame(makeFrame(0x00, {})), "address 0: stop");
  EXPECT_EQ(describeFrame(makeFrame(0xFF, {})), "address 255: stop");
}

// Takes the frame by value, so the shared panLeft stays valid for the other tests.
PelcoPFrame withChecksum(PelcoPFrame frame, std::uint8_t checksum) {
  frame.bytes[PelcoPFrame::checksumIndex] = checksum;
  return frame;
}

// Worked through: 0xA0 ^ 0xAF is 0x0F, 0x03 ^ 0x04 ^ 0x1F is 0x18, and 0x0F ^ 0x18 is 0x17. The
// zero bytes change nothing.
const PelcoPFrame panLeft = makeFrame(0x03, {0x00, 0x04, 0x1F, 0x00});  // checksum 0x17

TEST(ChecksumDiagnosis, AcceptsTheExclusiveOrOfTheFirstSevenBytes) {
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(panLeft);
  EXPECT_TRUE(diagnosis.matches());
  EXPECT_EQ(diagnosis.expected, 0x17);
  EXPECT_FALSE(diagnosis.computedWithoutStartAndEnd());
}

// 0x42 is neither the right checksum 0x17 nor 0x18, the value without the start and end bytes, so
// the explanation carries no hint about the cause.
TEST(ChecksumDiagnosis, GivesTheChecksumAWrongFrameShouldCarry) {
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(withChecksum(panLeft, 0x42));
  EXPECT_FALSE(diagnosis.matches());
  EXPECT_EQ(diagnosis.received, 0x42);
  EXPECT_EQ(diagnosis.expected, 0x17);
  EXPECT_FALSE(diagnosis.computedWithoutStartAndEnd());
  EXPECT_EQ(explainChecksum(diagnosis), "bad checksum 0x42, should be 0x17");
}

TEST(ChecksumDiagnosis, RecognisesAChecksumComputedWithoutStartAndEnd) {
  // Leaves out 0xA0 and 0xAF, giving 0x18, which differs from the right value by their exclusive
  // or, 0x0F.
  const ChecksumDiagnosis diagnosis = diagnoseChecksum(withChecksum(panLeft, 0x03 ^ 0x04 ^ 0x1F));
  EXPECT_TRUE(diagnosis.computedWithoutStartAndEnd());
  EXPECT_EQ(explainChecksum(diagnosis),
            "bad checksum 0x18, should be 0x17 (0x18 is the checksum computed without STX and "
            "ETX)");
}

}  // namespace
}  // namespace pelcop
