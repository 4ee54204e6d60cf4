/*
 * Runs commands through the encoder and its bytes through the stream decoder, and compares the
 * decoder's words with the command that was asked for. The fixed commands, presets and moves share
 * expectDecodesTo, which encodes a request, decodes the result and checks each finding's kind,
 * offset and text. The known frames skip the encoder: their recorded hex text is parsed and
 * decoded directly. The expected words for moves are computed here from the host's speeds, apart
 * from the encoder's own arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "decoder/stream_decoder.h"
#include "encoder/pelco_p_encoder.h"
#include "protocol/hex_text.h"
#include "tests/support/known_frames.h"

namespace pelcop::decoder {
namespace {

// 0xA0 and 0xAF are also the start and end bytes of a frame, so the decoder must not take such an
// address for a frame boundary; 0x00 and 0xFF are the ends of the range.
const std::vector<std::uint8_t> addresses = {0x00, 0x03, 0xA0, 0xAF, 0xFF};

// What each command with fixed inputs says on the line.
const std::map<std::int32_t, std::vector<std::string>> fixedCommands = {
    {PELCOP_CODE_GO_TO_PRESET_99, {"go to preset 99"}},
    {PELCOP_CODE_GO_TO_PRESET_96, {"go to preset 96"}},
    {PELCOP_CODE_SET_PRESET_92, {"set preset 92"}},
    {PELCOP_CODE_SET_PRESET_93, {"set preset 93"}},
    {PELCOP_CODE_ZOOM_TELE, {"zoom tele"}},
    {PELCOP_CODE_ZOOM_WIDE, {"zoom wide"}},
    {PELCOP_CODE_FOCUS_FAR, {"focus far"}},
    {PELCOP_CODE_FOCUS_NEAR, {"focus near"}},
    {PELCOP_CODE_IRIS_OPEN, {"iris open"}},
    {PELCOP_CODE_IRIS_CLOSE, {"iris close"}},
    {PELCOP_CODE_SET_AUX_2, {"set auxiliary 2"}},
    {PELCOP_CODE_CLEAR_AUX_2, {"clear auxiliary 2"}},
    {PELCOP_CODE_ZOOM_TELE_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_ZOOM_WIDE_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_FOCUS_FAR_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_FOCUS_NEAR_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_IRIS_OPEN_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_IRIS_CLOSE_STOP, {"stop", "stop", "stop"}},
    {PELCOP_CODE_STOP, {"stop", "stop", "stop"}},
};

// Encodes one command and checks that its bytes decode, frame by frame, to `meanings`.
void expectDecodesTo(std::int32_t code, ControlRequest request,
                     const std::vector<std::string>& meanings) {
  // The request is a copy because encode writes its frames into it, and code and codeLength are
  // read only after it succeeds. A failed ASSERT leaves this helper alone; the caller's loops go
  // on, so the message names the code.
  ASSERT_EQ(PelcoPEncoder{}.encode(code, request), framesWritten) << "code " << code;
  const std::span<const std::uint8_t> bytes(request.code,
                                            static_cast<std::size_t>(request.codeLength));
  const std::vector<Finding> findings = decodeStream(bytes);
  // The count must match before findings is indexed below, and it also rules out extra findings
  // between or after the frames.
  ASSERT_EQ(findings.size(), meanings.size()) << "code " << code;
  for (std::size_t i = 0; i < meanings.size(); ++i) {
    EXPECT_EQ(findings[i].kind, FindingKind::frame) << "code " << code;
    // Frames follow each other without a gap: the three of a stop start at 0, 8 and 16.
    EXPECT_EQ(findings[i].offset, i * PelcoPFrame::size) << "code " << code;
    EXPECT_EQ(describeFinding(findings[i]),
              "address " + std::to_string(request.address) + ": " + meanings[i])
        << "code " << code;
  }
}

ControlRequest requestFor(std::uint8_t address) {
  // The braces zero the other fields, so speeds and preset are 0 unless a test sets them.
  ControlRequest request{};
  request.address = address;
  return request;
}

// Integer division rounds down: 50 gives 3150 / 100 = 31, 100 and 101 both give 63, and 1 gives 0.
// The direction comes from the host's sign, so speed 1 still reads "pan right at speed 0". A host
// speed of 0 must not be passed, as it would read as the negative direction.
std::string axisMeaning(std::string_view axis, std::int32_t hostSpeed, std::string_view positive,
                        std::string_view negative) {
  const std::int32_t frameSpeed = std::abs(hostSpeed) * 63 / 100;
  return std::string(axis) + " " + std::string(hostSpeed > 0 ? positive : negative) + " at speed " +
         std::to_string(frameSpeed);
}

// An axis at rest is left out, pan comes before tilt, and two axes at rest read as a single
// "stop".
std::string moveMeaning(std::int32_t panSpeed, std::int32_t tiltSpeed) {
  if (panSpeed == 0 && tiltSpeed == 0) {
    return "stop";
  }
  std::string meaning;
  if (panSpeed != 0) {
    meaning = axisMeaning("pan", panSpeed, "right", "left");
  }
  if (tiltSpeed != 0) {
    meaning += (meaning.empty() ? "" : ", ") + axisMeaning("tilt", tiltSpeed, "up", "down");
  }
  return meaning;
}

TEST(EncodedFrames, OfEveryKnownCallDecodeAsValidFramesAlone) {
  for (const KnownFrame& row : knownFrames) {
    if (row.result != 1) {
      continue;
    }
    SCOPED_TRACE(row.name);
    const HexTextResult bytes = parseHexText(row.frames);
    const std::vector<Finding> findings = decodeStream(bytes.bytes);
    // Eight bytes for each finding means that no byte of the recorded text is left outside a
    // frame.
    ASSERT_EQ(findings.size() * PelcoPFrame::size, bytes.bytes.size());
    for (const Finding& finding : findings) {
      EXPECT_EQ(finding.kind, FindingKind::frame) << describeFinding(finding);
      EXPECT_EQ(finding.frame.address(), row.address);
    }
  }
}

TEST(EncodedFrames, OfEveryFixedCommandDecodeBackToIt) {
  for (const auto& [code, meanings] : fixedCommands) {
    for (const std::uint8_t address : addresses) {
      expectDecodesTo(code, requestFor(address), meanings);
    }
  }
}

TEST(EncodedFrames, OfPresetCommandsDecodeBackToTheirNumber) {
  for (const std::uint8_t address : addresses) {
    // 160 and 175 are 0xA0 and 0xAF, the start and end bytes, here in the place of data4; 255 is
    // the largest number that fits the byte.
    for (const std::int32_t preset : {1, 5, 99, 160, 175, 255}) {
      ControlRequest request = requestFor(address);
      request.preset = preset;
      expectDecodesTo(PELCOP_CODE_GO_TO_PRESET, request,
                      {"go to preset " + std::to_string(preset)});
      expectDecodesTo(PELCOP_CODE_SET_PRESET, request, {"set preset " + std::to_string(preset)});
    }
  }
}

// Only the low eight bits reach data4: 256 leaves 0, and 300 - 256 = 44.
TEST(EncodedFrames, OfPresetNumbersPastAByteDecodeToTheirLowByte) {
  ControlRequest request = requestFor(3);
  request.preset = 256;
  expectDecodesTo(PELCOP_CODE_GO_TO_PRESET, request, {"go to preset 0"});
  request.preset = 300;
  expectDecodesTo(PELCOP_CODE_SET_PRESET, request, {"set preset 44"});
}

TEST(EncodedFrames, OfMovesDecodeBackToTheirDirectionsAndSpeeds) {
  // The values cover both signs, rest, the smallest speeds, where 1 scales to 0 and 2 to 1, and a
  // step past the full speed of 100. Each pair is tried, giving 13 * 13 moves for each address.
  const std::vector<std::int32_t> speeds = {-101, -100, -64, -50, -2,  -1, 0,
                                            1,    2,    50,  64,  100, 101};
  for (const std::uint8_t address : addresses) {
    for (const std::int32_t panSpeed : speeds) {
      for (const std::int32_t tiltSpeed : speeds) {
        ControlRequest request = requestFor(address);
        request.panSpeed = panSpeed;
        request.tiltSpeed = tiltSpeed;
        expectDecodesTo(PELCOP_CODE_MOVE, request, {moveMeaning(panSpeed, tiltSpeed)});
      }
    }
  }
}

}  // namespace
}  // namespace pelcop::decoder
