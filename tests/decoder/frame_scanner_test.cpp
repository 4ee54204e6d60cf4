/*
 * Checks how scanFrames cuts a byte stream into eight-byte frames and the unframed runs between
 * them. Each case joins frames and loose bytes into one stream and lists the expected segments in
 * stream order, where each segment begins at the end of the one before. In the cases, a frame has
 * 0xA0 first, 0xAF at index 6 and, as its last byte, the XOR of the seven bytes before it.
 */
#include "decoder/frame_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pelcop::decoder {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pan left at speed 31 to address 3, and go to preset frames with 0xA0 and 0xAF in their data.
const Bytes panLeft = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
// Index 1 holds 0xAF and index 5 holds 0xA0, so a scan must step over all eight bytes of an
// accepted frame rather than look for the next start inside it.
const Bytes markersInData = {0xA0, 0xAF, 0x00, 0x07, 0x00, 0xA0, 0xAF, 0x07};
const Bytes presetWithEndMarkerInData = {0xA0, 0x01, 0x00, 0x07, 0x00, 0xAF, 0xAF, 0xA6};

Bytes concatenate(std::initializer_list<Bytes> parts) {
  Bytes stream;
  for (const Bytes& part : parts) {
    stream.insert(stream.end(), part.begin(), part.end());
  }
  return stream;
}

StreamSegment frame(std::size_t offset) {
  return {SegmentKind::frame, offset, 8};
}
StreamSegment unframed(std::size_t offset, std::size_t length) {
  return {SegmentKind::unframed, offset, length};
}

struct ScanCase {
  // Becomes part of the GoogleTest test name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  Bytes stream;
  std::vector<StreamSegment> segments;
};

class StreamIsSplit : public testing::TestWithParam<ScanCase> {};

TEST_P(StreamIsSplit, IntoFramesAndUnframedRuns) {
  EXPECT_EQ(scanFrames(GetParam().stream), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamIsSplit,
    testing::Values(
        ScanCase{"Empty", {}, {}}, ScanCase{"OneFrame", panLeft, {frame(0)}},
        ScanCase{"BackToBack", concatenate({panLeft, markersInData}), {frame(0), frame(8)}},
        ScanCase{"MarkersInData", concatenate({markersInData, panLeft}), {frame(0), frame(8)}},
        ScanCase{"GarbageAround",
                 concatenate({{0x12, 0x34}, panLeft, {0xFF}, panLeft, {0x00, 0xAF}}),
                 {unframed(0, 2), frame(2), unframed(10, 1), frame(11), unframed(19, 2)}},
        ScanCase{"StrayStartBeforeFrame",
                 concatenate({{0xA0, 0x01}, panLeft}),
                 {unframed(0, 2), frame(2)}},
        // The stray 0xA0 sees 0xAF six bytes on, in the data of the frame after it.
        ScanCase{"StrayStartWithEndMarkerInReach",
                 concatenate({{0xA0}, presetWithEndMarkerInData}),
                 {unframed(0, 1), frame(1)}},
        ScanCase{"TruncatedFrame",
                 concatenate({panLeft, {0xA0, 0x03, 0x00}}),
                 {frame(0), unframed(8, 3)}},
        ScanCase{"FrameInterruptedByFrame",
                 concatenate({{0xA0, 0x03, 0x00, 0x04}, panLeft}),
                 {unframed(0, 4), frame(4)}},
        ScanCase{"BadChecksumIsNoFrame",
                 concatenate({{0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x18}, panLeft}),
                 {unframed(0, 8), frame(8)}}),
    [](const testing::TestParamInfo<ScanCase>& scanCase) { return scanCase.param.name; });

}  // namespace
}  // namespace pelcop::decoder
