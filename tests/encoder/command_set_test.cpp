/*
 * Checks which command codes PelcoPEncoder answers: a code from the known table gives its exact
 * result, while other codes return 0 and leave the request's bytes as they were.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>

#include "encoder/pelco_p_encoder.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

using testing::sentinelRequest;
using testing::sentinelRequestFor;

TEST(CommandSet, EveryKnownCallGetsItsExactAnswer) {
  const PelcoPEncoder encoder;
  for (const KnownFrame& row : knownFrames) {
    ControlRequest request = sentinelRequestFor(row);
    const std::int32_t result = encoder.encode(row.code, request);
    testing::expectKnownAnswer(row, result, request);
  }
}

TEST(CommandSet, AnswersExactlyTheKnownCodes) {
  const std::set<std::int32_t> known(testing::commandCodes.begin(), testing::commandCodes.end());
  const PelcoPEncoder encoder;
  for (std::int32_t code = -300; code <= 300; ++code) {
    // The preset is a valid one, because going to a preset outside 1 to 256 returns 0 even though
    // its code is known.
    ControlRequest request = sentinelRequest({.preset = 1});
    EXPECT_EQ(encoder.encode(code, request), known.count(code) ? 1 : 0) << "code " << code;
  }
}

// 60 + 0x100 has 60 as its low byte, and INT32_MIN + 61 differs from 61 only in the top bit, so a
// comparison on fewer than 32 bits would accept them.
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
