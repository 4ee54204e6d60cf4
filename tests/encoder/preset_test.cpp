/*
 * Checks the commands that go to and set a preset: both send the low byte of the preset number,
 * but going to a preset accepts only 1 to 256, while setting one accepts any number.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "encoder/pelco_p_encoder.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

using testing::sentinelRequest;

struct PresetCase {
  std::int32_t preset;
  std::uint8_t sent;
};

void expectPresetFrame(std::int32_t code, std::uint8_t extendedCommand, PresetCase c) {
  ControlRequest request = sentinelRequest({.preset = c.preset});
  // A failure here leaves only this helper, so the caller's loop goes on with its next preset.
  ASSERT_EQ(PelcoPEncoder().encode(code, request), 1) << "preset " << c.preset;
  EXPECT_EQ(request.code[3], extendedCommand);
  EXPECT_EQ(request.code[4], 0x00);
  EXPECT_EQ(request.code[5], c.sent) << "preset " << c.preset;
}

TEST(GoToPreset, SendsTheLowByteOfPresetsFromOneTo256) {
  for (const PresetCase c :
       {PresetCase{1, 0x01}, {2, 0x02}, {99, 0x63}, {255, 0xFF}, {256, 0x00}}) {
    expectPresetFrame(PELCOP_CODE_GO_TO_PRESET, 0x07, c);
  }
}

TEST(GoToPreset, RefusesPresetsOutsideOneTo256AndKeepsTheHostsLength) {
  for (const std::int32_t preset : {0, -1, 257, 1000, INT32_MIN, INT32_MAX}) {
    ControlRequest request = sentinelRequest({.preset = preset});
    // A length that is neither 0 nor 8 shows that this refusal leaves it alone, unlike a refused
    // move, which clears it.
    request.codeLength = 77;
    const ControlRequest before = request;
    EXPECT_EQ(PelcoPEncoder().encode(PELCOP_CODE_GO_TO_PRESET, request), 0) << "preset " << preset;
    EXPECT_EQ(testing::recordBytes(request), testing::recordBytes(before)) << "preset " << preset;
  }
}

TEST(SetPreset, SendsTheLowByteOfAnyPreset) {
  // 300 is 0x12C and sends 0x2C; -1 has all its bits set and sends 0xFF.
  for (const PresetCase c : {PresetCase{0, 0x00},
                             {1, 0x01},
                             {-1, 0xFF},
                             {256, 0x00},
                             {300, 0x2C},
                             {INT32_MIN, 0x00},
                             {INT32_MAX, 0xFF}}) {
    expectPresetFrame(PELCOP_CODE_SET_PRESET, 0x03, c);
  }
}

}  // namespace
}  // namespace pelcop
