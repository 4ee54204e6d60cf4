/*
 * Checks what PelcoPEncoder::encode does to the whole ControlRequest record, beyond the frames it
 * produces. Each test fills a record through sentinelRequest, encodes into it, then compares
 * single bytes or full snapshots. Between them the tests hold encode to writing just the frame
 * bytes and codeLength on success, and nothing on the refusals listed here.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encoder/pelco_p_encoder.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

using testing::commandCodes;
using testing::recordBytes;
using testing::sentinelRequest;

// Inputs every command accepts: a preset in range and a valid move.
constexpr testing::RequestInputs acceptedInputs{
    .address = 0x42, .preset = 7, .panSpeed = -60, .tiltSpeed = 30};

// The address byte is the second of each 8-byte frame, so a 24-byte stop sequence is checked at
// indexes 1, 9 and 17. The values include both ends of the byte range, which must pass through
// without clamping or an offset.
TEST(RequestRecord, AddressReachesEveryFrameUnchanged) {
  for (const int address : {0x00, 0x01, 0x7F, 0xFF}) {
    for (const std::int32_t code : commandCodes) {
      testing::RequestInputs inputs = acceptedInputs;
      inputs.address = static_cast<std::uint8_t>(address);
      ControlRequest request = sentinelRequest(inputs);
      ASSERT_EQ(PelcoPEncoder().encode(code, request), 1) << "code " << code;
      for (std::int32_t frame = 0; frame < request.codeLength / 8; ++frame) {
        EXPECT_EQ(request.code[frame * 8 + 1], address) << "code " << code << ", frame " << frame;
      }
    }
  }
}

TEST(RequestRecord, SuccessWritesOnlyItsBytesAndTheLength) {
  for (const std::int32_t code : commandCodes) {
    ControlRequest request = sentinelRequest(acceptedInputs);
    const std::vector<std::uint8_t> before = recordBytes(request);
    ASSERT_EQ(PelcoPEncoder().encode(code, request), 1) << "code " << code;
    const std::vector<std::uint8_t> after = recordBytes(request);

    // End of the bytes encode may touch in the code array. After an 8-byte command, the rest of
    // the array must still hold what it held before.
    const std::size_t written =
        offsetof(ControlRequest, code) + static_cast<std::size_t>(request.codeLength);
    for (std::size_t offset = 0; offset < sizeof(ControlRequest); ++offset) {
      const bool isCode = offset >= offsetof(ControlRequest, code) && offset < written;
      // Relies on codeLength being the last field: each offset from its start to the end of the
      // record is exempt.
      const bool isLength = offset >= offsetof(ControlRequest, codeLength);
      if (!isCode && !isLength) {
        EXPECT_EQ(after[offset], before[offset]) << "code " << code << " wrote offset " << offset;
      }
    }
  }
}

// The reserved bytes are input the encoder must neither read nor write, so two records differing
// only there must give the same output.
TEST(RequestRecord, GapBytesHaveNoEffect) {
  for (const std::int32_t code : commandCodes) {
    ControlRequest zeroGap = sentinelRequest(acceptedInputs);
    ControlRequest fullGap = sentinelRequest(acceptedInputs);
    zeroGap.reserved[0] = zeroGap.reserved[1] = zeroGap.reserved[2] = 0x00;
    fullGap.reserved[0] = fullGap.reserved[1] = fullGap.reserved[2] = 0xFF;
    ASSERT_EQ(PelcoPEncoder().encode(code, zeroGap), 1);
    ASSERT_EQ(PelcoPEncoder().encode(code, fullGap), 1);
    EXPECT_EQ(testing::writtenHex(zeroGap), testing::writtenHex(fullGap)) << "code " << code;
    // The AND is 0xFF only if all three bytes still are; the OR below is zero only if none gained
    // a bit.
    EXPECT_EQ(fullGap.reserved[0] & fullGap.reserved[1] & fullGap.reserved[2], 0xFF);
    EXPECT_EQ(zeroGap.reserved[0] | zeroGap.reserved[1] | zeroGap.reserved[2], 0x00);
  }
}

// A refused move is left out because it does write to the record: it sets codeLength to 0. The
// presets 0 and 257 lie just outside the accepted range of 1 to 256, and the unknown codes come
// with preset 1, so the code alone causes their refusal.
TEST(RequestRecord, RefusalsOtherThanTheMoveLeaveTheWholeRecordAsTheHostGaveIt) {
  struct Refusal {
    std::int32_t code;
    std::int32_t preset;
  };
  const Refusal refusals[] = {{20, 1},
                              {25, 1},
                              {43, 1},
                              {59, 1},
                              {64, 1},
                              {-1, 1},
                              {PELCOP_CODE_GO_TO_PRESET, 0},
                              {PELCOP_CODE_GO_TO_PRESET, 257}};
  for (const Refusal refusal : refusals) {
    ControlRequest request = sentinelRequest({.preset = refusal.preset});
    const std::vector<std::uint8_t> before = recordBytes(request);
    EXPECT_EQ(PelcoPEncoder().encode(refusal.code, request), 0) << "code " << refusal.code;
    EXPECT_EQ(recordBytes(request), before) << "code " << refusal.code;
  }
}

}  // namespace
}  // namespace pelcop
