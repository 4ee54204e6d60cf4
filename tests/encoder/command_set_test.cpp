#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>

#include "encoder/pelco_p_encoder.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

using testing::repeatFrame;
using testing::RequestInputs;
using testing::sentinelRequest;
using testing::writtenHex;

struct FrameCase {
  std::int32_t code;
  RequestInputs inputs;
  std::string expected;  // written out by hand, checksums included
};

// Every command of the set once, each at its own address, and the frames worked out for hosts.
const FrameCase frameCases[] = {
    {21, {.address = 0x10}, "A0 10 00 07 00 63 AF 7B"},
    {22, {.address = 0x11}, "A0 11 00 07 00 60 AF 79"},
    {23, {.address = 0x12}, "A0 12 00 03 00 5C AF 42"},
    {24, {.address = 0x13}, "A0 13 00 03 00 5D AF 42"},
    {31, {.address = 0x20}, "A0 20 00 20 00 00 AF 0F"},
    {33, {.address = 0x21}, "A0 21 00 40 00 00 AF 6E"},
    {35, {.address = 0x22}, "A0 22 01 00 00 00 AF 2C"},
    {37, {.address = 0x23}, "A0 23 02 00 00 00 AF 2E"},
    {39, {.address = 0x24}, "A0 24 04 00 00 00 AF 2F"},
    {41, {.address = 0x25}, "A0 25 08 00 00 00 AF 22"},
    {47, {.address = 0x26}, "A0 26 00 09 00 02 AF 22"},
    {48, {.address = 0x27}, "A0 27 00 0B 00 02 AF 21"},
    {32, {.address = 0x30}, repeatFrame("A0 30 00 00 00 00 AF 3F", 3)},
    {34, {.address = 0x32}, repeatFrame("A0 32 00 00 00 00 AF 3D", 3)},
    {36, {.address = 0x34}, repeatFrame("A0 34 00 00 00 00 AF 3B", 3)},
    {38, {.address = 0x36}, repeatFrame("A0 36 00 00 00 00 AF 39", 3)},
    {40, {.address = 0x38}, repeatFrame("A0 38 00 00 00 00 AF 37", 3)},
    {42, {.address = 0x3A}, repeatFrame("A0 3A 00 00 00 00 AF 35", 3)},
    {61, {.address = 0x61}, repeatFrame("A0 61 00 00 00 00 AF 6E", 3)},
    {60, {.address = 0x40, .panSpeed = 75, .tiltSpeed = 15}, "A0 40 00 0A 2F 09 AF 63"},
    {62, {.address = 0x50, .preset = 1}, "A0 50 00 07 00 01 AF 59"},
    {63, {.address = 0x51, .preset = -1}, "A0 51 00 03 00 FF AF A2"},
    // Frames worked out for hosts.
    {39, {.address = 0x05}, "A0 05 04 00 00 00 AF 0E"},
    {61, {.address = 0x01}, repeatFrame("A0 01 00 00 00 00 AF 0E", 3)},
    {21, {.address = 0x00}, "A0 00 00 07 00 63 AF 6B"},
    {47, {.address = 0x00}, "A0 00 00 09 00 02 AF 04"},
    {60, {.address = 0x03, .panSpeed = -50}, "A0 03 00 04 1F 00 AF 17"},
    {60, {.address = 0x00, .panSpeed = 101, .tiltSpeed = -101}, "A0 00 00 12 3F 3F AF 1D"},
    {62, {.address = 0x02, .preset = 256}, "A0 02 00 07 00 00 AF 0A"},
    {63, {.address = 0x02, .preset = 300}, "A0 02 00 03 00 2C AF 22"},
};

TEST(CommandSet, EveryCommandWritesItsExactBytesAndLength) {
  const PelcoPEncoder encoder;
  for (const FrameCase& frameCase : frameCases) {
    SCOPED_TRACE("code " + std::to_string(frameCase.code));
    ControlRequest request = sentinelRequest(frameCase.inputs);
    ASSERT_EQ(encoder.encode(frameCase.code, request), 1);
    EXPECT_EQ(writtenHex(request), frameCase.expected);
    EXPECT_EQ(static_cast<std::size_t>(request.codeLength), (frameCase.expected.size() + 1) / 3);
  }
}

TEST(CommandSet, AnswersExactlyTheKnownCodes) {
  const std::set<std::int32_t> known(testing::commandCodes.begin(), testing::commandCodes.end());
  const PelcoPEncoder encoder;
  for (std::int32_t code = -300; code <= 300; ++code) {
    ControlRequest request = sentinelRequest({.preset = 1});
    EXPECT_EQ(encoder.encode(code, request), known.count(code) ? 1 : 0) << "code " << code;
  }
}

TEST(CommandSet, RefusesCodesThatMatchAKnownOneOnlyInTheirLowBits) {
  const PelcoPEncoder encoder;
  for (const std::int32_t code :
       {60 + 0x100, 61 + 0x10000, 31 + 0x1000000, INT32_MIN + 61, -61, INT32_MIN, INT32_MAX}) {
    ControlRequest request = sentinelRequest({.preset = 1});
    const ControlRequest before = request;
    EXPECT_EQ(encoder.encode(code, request), 0) << "code " << code;
    EXPECT_EQ(testing::recordBytes(request), testing::recordBytes(before)) << "code " << code;
  }
}

}  // namespace
}  // namespace pelcop
