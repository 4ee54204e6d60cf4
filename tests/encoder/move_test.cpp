/*
 * Checks the move command: how signed pan and tilt speeds become direction bits and two speed
 * bytes, and which speeds are refused. encodeMove sends an accepted move through the encoder and
 * hands back the three bytes that vary. The tests of the stop frame and of refusals call the
 * encoder directly, because they look at the rest of the request too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "encoder/pelco_p_encoder.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

using testing::sentinelRequest;

struct MoveOutput {
  std::uint8_t direction;
  std::uint8_t panByte;
  std::uint8_t tiltByte;
};

MoveOutput encodeMove(std::int32_t panSpeed, std::int32_t tiltSpeed) {
  ControlRequest request = sentinelRequest({.panSpeed = panSpeed, .tiltSpeed = tiltSpeed});
  // EXPECT rather than ASSERT, as GoogleTest's fatal checks need a function that returns void.
  EXPECT_EQ(PelcoPEncoder().encode(PELCOP_CODE_MOVE, request), 1);
  EXPECT_EQ(request.codeLength, 8);
  EXPECT_EQ(request.code[2], 0x00) << "data1 of a move";
  return {request.code[3], request.code[4], request.code[5]};
}

TEST(Move, DirectionBitsFollowTheSignsOfBothSpeeds) {
  struct Case {
    std::int32_t pan;
    std::int32_t tilt;
    std::uint8_t direction;
  };
  // Each sign sets one bit: pan 0x02 if positive or 0x04 if negative, tilt 0x08 or 0x10. Pan -50
  // with tilt 50 gives 0x04 | 0x08, which is 0x0C.
  const Case cases[] = {
      {50, 50, 0x0A}, {-50, 50, 0x0C}, {-50, -50, 0x14}, {50, -50, 0x12}, {-50, 0, 0x04},
      {50, 0, 0x02},  {0, 50, 0x08},   {0, -50, 0x10},   {0, 0, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeMove(c.pan, c.tilt).direction, c.direction)
        << "pan " << c.pan << ", tilt " << c.tilt;
  }
}

TEST(Move, SpeedsScaleFromHundredToSixtyThreeTruncating) {
  struct Case {
    std::int32_t speed;
    std::uint8_t scaled;
  };
  // The magnitude times 63 over 100, with the fraction dropped: 50 gives 31.5 and sends 31, 101
  // gives 63.63 and still sends 63.
  const Case cases[] = {{0, 0},   {1, 0},    {2, 1},    {3, 1},  {50, 31},
                        {99, 62}, {100, 63}, {101, 63}, {-2, 1}, {-101, 63}};
  for (const Case& c : cases) {
    EXPECT_EQ(encodeMove(c.speed, 0).panByte, c.scaled) << "pan " << c.speed;
    EXPECT_EQ(encodeMove(0, c.speed).tiltByte, c.scaled) << "tilt " << c.speed;
  }
}

TEST(Move, SpeedOfOneSetsTheDirectionAtSpeedZero) {
  const MoveOutput output = encodeMove(1, 0);
  EXPECT_EQ(output.direction, 0x02);
  EXPECT_EQ(output.panByte, 0x00);
}

TEST(Move, BothSpeedsZeroGiveOneStopFrameNotTheSequence) {
  ControlRequest request = sentinelRequest({.address = 0x01});
  ASSERT_EQ(PelcoPEncoder().encode(PELCOP_CODE_MOVE, request), 1);
  EXPECT_EQ(testing::writtenHex(request), "A0 01 00 00 00 00 AF 0E");
  EXPECT_EQ(request.code[8], testing::sentinel);
}

TEST(Move, RefusesAnyMagnitudeOfOneHundredTwoOrMoreOnEitherAxis) {
  struct Case {
    std::int32_t pan;
    std::int32_t tilt;
  };
  // 102 * 63 / 100 is 64, the first result above 63. INT32_MAX / 63 is the largest speed whose
  // product with 63 fits in 32 bits, and one more overflows; INT32_MIN has no positive
  // counterpart. In the pairs with 50, one bad axis is enough for a refusal.
  const Case cases[] = {
      {102, 0},        {0, -102},           {-102, 0},
      {0, 102},        {50, 200},           {200, 50},
      {1000, 1000},    {INT32_MAX, 0},      {0, INT32_MAX},
      {INT32_MIN, 0},  {0, INT32_MIN},      {INT32_MIN, INT32_MIN},
      {-INT32_MAX, 0}, {INT32_MAX / 63, 0}, {INT32_MAX / 63 + 1, 0},
  };
  for (const Case& c : cases) {
    ControlRequest request = sentinelRequest({.panSpeed = c.pan, .tiltSpeed = c.tilt});
    ControlRequest expected = request;
    expected.codeLength = 0;
    EXPECT_EQ(PelcoPEncoder().encode(PELCOP_CODE_MOVE, request), 0)
        << "pan " << c.pan << ", tilt " << c.tilt;
    EXPECT_EQ(testing::recordBytes(request), testing::recordBytes(expected))
        << "a refused move clears codeLength and writes nothing else; pan " << c.pan << ", tilt "
        << c.tilt;
  }
}

}  // namespace
}  // namespace pelcop
