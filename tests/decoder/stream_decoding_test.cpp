/*
 * Checks the decodeStream that returns a StreamFinding for each stretch of input: its offset,
 * whether it is a problem, and its text. Streams are joined from known frames and loose bytes, and
 * the results are compared with findings built by described and problem. These carry no length, so
 * the extent of a stretch shows only in its text and in the offset of the next one.
 */
#include "decoder/stream_decoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pelcop::decoder {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Findings = std::vector<StreamFinding>;

const Bytes panLeft = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
const Bytes panLeftWithoutStartAndEnd = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x18};
const Bytes goToPreset160 = {0xA0, 0xAF, 0x00, 0x07, 0x00, 0xA0, 0xAF, 0x07};
const Bytes stop = {0xA0, 0x03, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0C};

Bytes concatenate(std::initializer_list<Bytes> parts) {
  Bytes stream;
  for (const Bytes& part : parts) {
    stream.insert(stream.end(), part.begin(), part.end());
  }
  return stream;
}

StreamFinding described(std::size_t offset, const std::string& text) {
  return {offset, false, text};
}
StreamFinding problem(std::size_t offset, const std::string& text) {
  return {offset, true, text};
}

TEST(StreamDecoding, DescribesFramesBackToBack) {
  EXPECT_EQ(
      decodeStream(concatenate({panLeft, goToPreset160, stop})),
      (Findings{described(0, "address 3: pan left at speed 31"),
                described(8, "address 175: go to preset 160"), described(16, "address 3: stop")}));
}

// One loose byte at 0 moves the first frame to offset 1, and three more at 9 move the stop to 12.
// The 0xA0 at 9 starts no frame, because the byte six places on lies inside the stop and is 0x00,
// not 0xAF.
TEST(StreamDecoding, ReportsGarbageWithItsOffsetsAndDecodesTheRest) {
  EXPECT_EQ(
      decodeStream(concatenate({{0x12}, panLeft, {0xA0, 0x55, 0xAF}, stop})),
      (Findings{problem(0, "1 byte in no frame: 12"),
                described(1, "address 3: pan left at speed 31"),
                problem(9, "3 bytes in no frame: A0 55 AF"), described(12, "address 3: stop")}));
}

TEST(StreamDecoding, ReportsAFrameCutShortAtTheEnd) {
  EXPECT_EQ(
      decodeStream(concatenate({panLeft, {0xA0, 0x03, 0x00}})),
      (Findings{described(0, "address 3: pan left at speed 31"),
                problem(8, "frame cut short at the end of the input, 3 of 8 bytes: A0 03 00")}));
}

TEST(StreamDecoding, ReportsABadChecksumWithWhatTheFrameWouldSay) {
  EXPECT_EQ(decodeStream(concatenate({panLeftWithoutStartAndEnd, stop})),
            (Findings{problem(0,
                              "A0 03 00 04 1F 00 AF 18: bad checksum 0x18, should be 0x17 (0x18 is "
                              "the checksum computed without STX and ETX); it reads address 3: pan "
                              "left at speed 31"),
                      described(8, "address 3: stop")}));
}

TEST(StreamDecoding, KeepsAGoodFrameThatOverlapsABadOne) {
  // The bad frame's last byte is the next frame's STX; only the bytes before that are loose.
  const Bytes badEndingInStart = {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0xA0};
  // The stop gives up its own first byte, because the 0xA0 that ends the bad frame takes its
  // place: 8 + 7 bytes in all, with the stop at offset 7.
  const Bytes stream = concatenate({badEndingInStart, Bytes(stop.begin() + 1, stop.end())});
  EXPECT_EQ(decodeStream(stream),
            (Findings{problem(0,
                              "A0 01 00 00 00 00 AF A0: bad checksum 0xA0, should be 0x0E; it "
                              "reads address 1: stop"),
                      described(7, "address 3: stop")}));
}

TEST(StreamDecoding, ReportsNothingForAnEmptyStream) {
  EXPECT_TRUE(decodeStream({}).empty());
}

class FlippedBit : public testing::TestWithParam<Bytes> {};

TEST_P(FlippedBit, IsDetectedAndTheFramesAroundItStillDecode) {
  const Bytes& frame = GetParam();
  for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
    Bytes damaged = frame;
    // Bit 13 is bit 5 of byte 1: the mask 0x20 turns the address 0x03 of panLeft into 0x23, and
    // the computed checksum from 0x17 into 0x37, while the stored one stays 0x17.
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const Findings findings = decodeStream(concatenate({stop, damaged, stop}));

    // At least one finding must account for the damaged frame. The check is fatal because front
    // and back need a vector that is not empty.
    ASSERT_GE(findings.size(), 3u) << "bit " << bit;
    EXPECT_EQ(findings.front(), described(0, "address 3: stop")) << "bit " << bit;
    EXPECT_EQ(findings.back(), described(16, "address 3: stop")) << "bit " << bit;
    for (std::size_t i = 1; i + 1 < findings.size(); ++i) {
      EXPECT_TRUE(findings[i].isProblem) << "bit " << bit << ": " << findings[i].text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InEveryByteOfAFrame, FlippedBit,
                         testing::Values(panLeft, goToPreset160, stop));

}  // namespace
}  // namespace pelcop::decoder
