/*
 * Checks that StreamDecoder turns bytes into the expected findings, and into the same ones however
 * the input is split. Fixed cases compare decodeStream with findings written out by hand. Random
 * streams are decoded whole and in chunks, and those without Pelco-D frames are also held against
 * referenceFindings, a second implementation that sees the whole stream at once. Findings are
 * compared as Seen values, which carry the text of the description.
 */
#include "decoder/stream_decoder.h"

#include "decoder/finding_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace pelcop::decoder {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes panLeft = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
// 0x03 ^ 0x04 ^ 0x1F is 0x18; with 0xA0 and 0xAF in the XOR as well it is 0x17, the last byte of
// panLeft.
const Bytes panLeftWithoutStartAndEnd = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x18};
const Bytes goToPreset160 = {0xA0, 0xAF, 0x00, 0x07, 0x00, 0xA0, 0xAF, 0x07};
const Bytes presetWithEndMarkerInData = {0xA0, 0x01, 0x00, 0x07, 0x00, 0xAF, 0xAF, 0xA6};
const Bytes stop = {0xA0, 0x03, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0C};
// Pan left at speed 31 to address 3, in Pelco-D: sync, address, commands, speeds, sum.
const Bytes pelcoDPanLeft = {0xFF, 0x03, 0x00, 0x04, 0x1F, 0x00, 0x26};
// Every fifth byte of it can be read as a frame's start, none as a valid frame.
const Bytes densePattern = {0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0x01, 0xAF, 0xAF, 0xAF, 0xAF, 0xAF, 0xAF};

Bytes concatenate(std::initializer_list<Bytes> parts) {
  Bytes stream;
  for (const Bytes& part : parts) {
    stream.insert(stream.end(), part.begin(), part.end());
  }
  return stream;
}

// A finding as the tests compare it: where, how long, and what it says.
struct Seen {
  std::uint64_t offset;
  std::uint64_t length;
  bool isProblem;
  std::string text;

  friend bool operator==(const Seen&, const Seen&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.offset << "+" << seen.length << (seen.isProblem ? " problem: " : ": ")
               << seen.text;
  }
};

std::vector<Seen> seen(const std::vector<Finding>& findings) {
  std::vector<Seen> result;
  result.reserve(findings.size());
  for (const Finding& finding : findings) {
    result.push_back(
        {finding.offset, finding.length, finding.isProblem(), describeFinding(finding)});
  }
  return result;
}

// Cuts are positions in the stream, ascending and at most its size; a cut below the one before it
// would wrap the unsigned difference. With cuts 0 and 3, a stream of 8 bytes is fed as 0, 3 and 5
// bytes.
std::vector<Finding> decodeInChunks(const Bytes& stream, const std::vector<std::size_t>& cuts) {
  std::vector<Finding> findings;
  // The callback refers to findings, so findings is declared first and outlives the decoder.
  StreamDecoder decoder([&findings](const Finding& finding) { findings.push_back(finding); });
  std::size_t start = 0;
  for (const std::size_t cut : cuts) {
    decoder.feed(std::span(stream).subspan(start, cut - start));
    start = cut;
  }
  decoder.feed(std::span(stream).subspan(start));
  // A run that reaches the end of the input has no next frame to close it, so it takes this call
  // to report it.
  decoder.finish();
  return findings;
}

struct DecodeCase {
  std::string name;
  Bytes stream;
  std::vector<Seen> findings;
};

class StreamIsDecoded : public testing::TestWithParam<DecodeCase> {};

TEST_P(StreamIsDecoded, IntoItsFindingsInOrder) {
  EXPECT_EQ(seen(decodeStream(GetParam().stream)), GetParam().findings);
}

// A finding's length counts only the bytes it accounts for, while the text of a bad checksum shows
// all eight bytes of the candidate: the stray 0xA0 at offset 0 has length 1, because a valid frame
// starts at 1. A few bytes starting with 0xA0 are a frame cut short only when the input ends after
// them; with a stop behind them they are bytes in no frame. Bytes(1000, 0x42) means 1000 copies of
// 0x42.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamIsDecoded,
    testing::Values(
        DecodeCase{"Empty", {}, {}},
        DecodeCase{"BackToBack",
                   concatenate({panLeft, goToPreset160, stop}),
                   {{0, 8, false, "address 3: pan left at speed 31"},
                    {8, 8, false, "address 175: go to preset 160"},
                    {16, 8, false, "address 3: stop"}}},
        DecodeCase{"GarbageAround",
                   concatenate({{0x12}, panLeft, {0xA0, 0x55, 0xAF}, stop}),
                   {{0, 1, true, "1 byte in no frame: 12"},
                    {1, 8, false, "address 3: pan left at speed 31"},
                    {9, 3, true, "3 bytes in no frame: A0 55 AF"},
                    {12, 8, false, "address 3: stop"}}},
        DecodeCase{"StrayStartWithEndMarkerInReach",
                   concatenate({{0xA0}, presetWithEndMarkerInData}),
                   {{0, 1, true,
                     "A0 A0 01 00 07 00 AF AF: bad checksum 0xAF, should be 0xA9; it reads "
                     "address 160: pan speed 7 without a direction, focus far"},
                    {1, 8, false, "address 1: go to preset 175"}}},
        DecodeCase{"FrameInterruptedByFrame",
                   concatenate({{0xA0, 0x03, 0x00, 0x04}, panLeft}),
                   {{0, 4, true, "4 bytes in no frame: A0 03 00 04"},
                    {4, 8, false, "address 3: pan left at speed 31"}}},
        DecodeCase{
            "CutShortAtTheEnd",
            concatenate({panLeft, {0xA0, 0x03, 0x00}}),
            {{0, 8, false, "address 3: pan left at speed 31"},
             {8, 3, true, "frame cut short at the end of the input, 3 of 8 bytes: A0 03 00"}}},
        DecodeCase{"BadChecksumWithWhatTheFrameWouldSay",
                   concatenate({panLeftWithoutStartAndEnd, stop}),
                   {{0, 8, true,
                     "A0 03 00 04 1F 00 AF 18: bad checksum 0x18, should be 0x17 (0x18 is the "
                     "checksum computed without STX and ETX); it reads address 3: pan left at "
                     "speed 31"},
                    {8, 8, false, "address 3: stop"}}},
        // The bad frame's last byte is the next frame's STX; the bad one accounts for the rest.
        DecodeCase{"GoodFrameOverlappingABadOne",
                   concatenate({{0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0xA0},
                                Bytes(stop.begin() + 1, stop.end())}),
                   {{0, 7, true,
                     "A0 01 00 00 00 00 AF A0: bad checksum 0xA0, should be 0x0E; it reads "
                     "address 1: stop"},
                    {7, 8, false, "address 3: stop"}}},
        DecodeCase{"PelcoDFramesAmongPelcoPFrames",
                   concatenate({stop, pelcoDPanLeft, {0x42}, pelcoDPanLeft, stop}),
                   {{0, 8, false, "address 3: stop"},
                    {8, 7, true,
                     "FF 03 00 04 1F 00 26: a Pelco-D frame on a Pelco-P line; it reads address 3: "
                     "pan left at speed 31"},
                    {15, 1, true, "1 byte in no frame: 42"},
                    {16, 7, true,
                     "FF 03 00 04 1F 00 26: a Pelco-D frame on a Pelco-P line; it reads address 3: "
                     "pan left at speed 31"},
                    {23, 8, false, "address 3: stop"}}},
        DecodeCase{"PelcoDFrameAtTheEnd",
                   concatenate({{0x42}, pelcoDPanLeft}),
                   {{0, 1, true, "1 byte in no frame: 42"},
                    {1, 7, true,
                     "FF 03 00 04 1F 00 26: a Pelco-D frame on a Pelco-P line; it reads address 3: "
                     "pan left at speed 31"}}},
        DecodeCase{"PelcoDWithABadSumIsNoFrame",
                   Bytes{0xFF, 0x03, 0x00, 0x04, 0x1F, 0x00, 0x27},
                   {{0, 7, true, "7 bytes in no frame: FF 03 00 04 1F 00 27"}}},
        DecodeCase{"LongRunShownByItsStart",
                   concatenate({Bytes(1000, 0x42), stop}),
                   {{0, 1000, true,
                     "1000 bytes in no frame: 42 42 42 42 42 42 42 42 42 42 42 42 42 42 42 42 ..."},
                    {1000, 8, false, "address 3: stop"}}}),
    [](const testing::TestParamInfo<DecodeCase>& decodeCase) { return decodeCase.param.name; });

TEST(StreamDecoder, ReportsEachFindingAsSoonAsItIsCertain) {
  std::vector<Finding> findings;
  StreamDecoder decoder([&findings](const Finding& finding) { findings.push_back(finding); });
  decoder.feed(Bytes(panLeft.begin(), panLeft.end() - 1));
  EXPECT_TRUE(findings.empty()) << "a frame is not known before its last byte";
  decoder.feed(Bytes{panLeft.back(), 0x42, 0x43});
  ASSERT_EQ(findings.size(), 1u) << "the frame, but not yet the run of loose bytes";
  // The valid frame closes the run of 0x42 and 0x43, so this one feed reports two findings: the
  // run, then the frame.
  decoder.feed(stop);
  ASSERT_EQ(findings.size(), 3u) << "the run ends where the next frame begins";
  EXPECT_EQ(findings[1].kind, FindingKind::looseBytes);
  EXPECT_EQ(findings[1].length, 2u);
}

class FlippedBit : public testing::TestWithParam<Bytes> {};

// The checksum is an XOR, so one flipped bit changes either the computed or the stored checksum in
// exactly one bit, and the two can't match. A flip in a marker also takes away the frame's start
// or end. The damaged bytes may split into several findings, so the test fixes only the first and
// the last finding and asks that those between be problems.
TEST_P(FlippedBit, IsDetectedAndTheFramesAroundItStillDecode) {
  const Bytes& frame = GetParam();
  for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
    Bytes damaged = frame;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const std::vector<Seen> findings = seen(decodeStream(concatenate({stop, damaged, stop})));

    ASSERT_GE(findings.size(), 3u) << "bit " << bit;
    EXPECT_EQ(findings.front(), (Seen{0, 8, false, "address 3: stop"})) << "bit " << bit;
    EXPECT_EQ(findings.back(), (Seen{16, 8, false, "address 3: stop"})) << "bit " << bit;
    for (std::size_t i = 1; i + 1 < findings.size(); ++i) {
      EXPECT_TRUE(findings[i].isProblem) << "bit " << bit << ": " << findings[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InEveryByteOfAFrame, FlippedBit,
                         testing::Values(panLeft, goToPreset160, stop));

// The findings by their first definition, on the whole stream at once: valid frames taken from
// the left, every other byte in a run; in a run, each position with STX and ETX in place is a bad
// checksum that explains the run's bytes up to its eighth, and the unexplained bytes form runs of
// loose bytes.
std::vector<Seen> referenceFindings(const Bytes& stream) {
  // The size test comes first because it guards the reads at at + 6 and at + 7.
  const auto validAt = [&stream](std::size_t at) {
    return at + 8 <= stream.size() && stream[at] == 0xA0 && stream[at + 6] == 0xAF &&
           frameChecksum(&stream[at]) == stream[at + 7];
  };
  const auto markersAt = [&stream](std::size_t at) {
    return at + 8 <= stream.size() && stream[at] == 0xA0 && stream[at + 6] == 0xAF;
  };
  // Needs eight bytes from `at` on; validAt or markersAt has checked that for each position passed
  // in.
  const auto frameAt = [&stream](std::size_t at) {
    PelcoPFrame frame;
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), 8, frame.bytes.begin());
    return frame;
  };
  std::vector<Finding> findings;
  std::size_t position = 0;
  while (position < stream.size()) {
    if (validAt(position)) {
      findings.push_back({FindingKind::frame, position, 8, frameAt(position), {}, {}});
      position += 8;
      continue;
    }
    const std::size_t runStart = position;
    // validAt has just failed for this position, so the run has at least one byte. It ends at the
    // next valid frame, even one that overlaps a bad candidate, or at the end of the stream.
    while (position < stream.size() && !validAt(position)) {
      ++position;
    }
    std::vector<bool> explained(position - runStart, false);
    std::vector<std::size_t> badStarts;
    for (std::size_t at = runStart; at < position; ++at) {
      if (markersAt(at)) {
        badStarts.push_back(at);
        // The cover stops at the run's end: a bad candidate at 0 with a valid frame at 7 explains
        // bytes 0 to 6, and byte 7 stays with the valid frame.
        std::fill(
            explained.begin() + static_cast<std::ptrdiff_t>(at - runStart),
            explained.begin() + static_cast<std::ptrdiff_t>(std::min(at + 8, position) - runStart),
            true);
      }
    }
    for (std::size_t at = runStart; at < position;) {
      if (std::find(badStarts.begin(), badStarts.end(), at) != badStarts.end()) {
        std::size_t end = at + 1;
        // A bad candidate keeps its bytes only up to the next candidate. With candidates at 0 and
        // 1, the first gets length 1, though its eight bytes reach further.
        while (end < position && explained[end - runStart] &&
               std::find(badStarts.begin(), badStarts.end(), end) == badStarts.end()) {
          ++end;
        }
        findings.push_back({FindingKind::badChecksum, at, end - at, frameAt(at), {}, {}});
        at = end;
      } else {
        // This byte is certain to be unexplained: a candidate's stretch ends at an unexplained
        // byte, another candidate or the run's end, and a loose stretch ends where a candidate
        // begins. So the loop below takes at least one byte, and excerpt.bytes[0] can be read
        // after it.
        Finding loose{FindingKind::looseBytes, at, 0, {}, {}, {}};
        while (at < position && !explained[at - runStart]) {
          loose.excerpt.append(stream[at]);
          ++loose.length;
          ++at;
        }
        // The stretch itself must begin with 0xA0: A0 03 00 at the end is a frame cut short, 42 A0
        // 03 is loose bytes. With eight bytes or more there was room for a whole frame.
        if (at == stream.size() && loose.length < 8 && loose.excerpt.bytes[0] == 0xA0) {
          loose.kind = FindingKind::cutShort;
        }
        findings.push_back(loose);
      }
    }
  }
  return seen(findings);
}

// Streams of valid frames, frames with a flipped bit or checksum, stray markers and noise; with
// `pelcoD`, Pelco-D frames among them, else no byte 0xFF at all.
Bytes randomStream(std::mt19937& random, bool pelcoD = false) {
  const std::vector<Bytes> pieces = {panLeft, goToPreset160, presetWithEndMarkerInData,
                                     stop,    densePattern,  panLeftWithoutStartAndEnd,
                                     {0xA0},  {0xAF},        {0xA0, 0x01, 0x00}};
  Bytes stream;
  const std::size_t pieceCount = random() % 40;
  for (std::size_t i = 0; i < pieceCount; ++i) {
    if (random() % 4 == 0) {
      const auto noise = static_cast<std::uint8_t>(random());
      // referenceFindings has no rule for Pelco-D, so a chance 0xFF followed by a fitting sum
      // could make it differ from the decoder.
      stream.push_back(noise == 0xFF && !pelcoD ? 0xFE : noise);
      continue;
    }
    if (pelcoD && random() % 4 == 0) {
      stream.insert(stream.end(), pelcoDPanLeft.begin(), pelcoDPanLeft.end());
      continue;
    }
    Bytes piece = pieces[random() % pieces.size()];
    if (random() % 5 == 0) {
      // No byte in pieces has seven bits set, so flipping a single bit can't produce 0xFF.
      piece[random() % piece.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    stream.insert(stream.end(), piece.begin(), piece.end());
  }
  return stream;
}

// cppcheck-suppress constParameter
std::vector<std::size_t> randomCuts(std::mt19937& random, std::size_t size) {
  std::vector<std::size_t> cuts;
  // The first cut is 0, which makes the first chunk empty; the later chunks are 1 to 11 bytes
  // long, so cuts can fall inside a frame or beyond a whole one.
  for (std::size_t at = 0; at < size; at += 1 + random() % 11) {
    cuts.push_back(at);
  }
  return cuts;
}

// Each stream is checked for three properties: the decoder agrees with referenceFindings, chunking
// changes nothing, and offsets and lengths cover the stream without gap or overlap.
TEST(StreamDecoder, GivesTheSameFindingsWhateverTheChunkingAndTilesTheInput) {
  // A fixed seed, so that a failure shows again on the next run.
  std::mt19937 random(20261230);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int round = 0; round < 2000; ++round) {
    const Bytes stream = randomStream(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(stream.size()) +
                 " bytes");
    const std::vector<Finding> whole = decodeStream(stream);
    EXPECT_EQ(seen(whole), referenceFindings(stream));

    // Cuts at 0, 1, 2 and so on give an empty chunk and then one byte per feed; the last byte goes
    // in with the feed after the loop in decodeInChunks.
    std::vector<std::size_t> everyByte(stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i) {
      everyByte[i] = i;
    }
    EXPECT_EQ(seen(decodeInChunks(stream, everyByte)), seen(whole));
    EXPECT_EQ(seen(decodeInChunks(stream, randomCuts(random, stream.size()))), seen(whole));

    std::uint64_t next = 0;
    for (const Finding& finding : whole) {
      ASSERT_EQ(finding.offset, next) << "every byte belongs to exactly one finding";
      // An empty finding would slip through the offset check, as it moves next by nothing.
      ASSERT_GT(finding.length, 0u);
      next += finding.length;
      if (finding.kind == FindingKind::frame) {
        EXPECT_TRUE(diagnoseChecksum(finding.frame).matches());
      }
    }
    EXPECT_EQ(next, stream.size());
  }
}

// Pelco-D frames have no counterpart in referenceFindings, so here the decoder is compared only
// with itself, whole against chunked, and each finding of that kind is verified with
// isPelcoDFrame.
TEST(StreamDecoder, TakesPelcoDFramesTheSameWayWhateverTheChunking) {
  std::mt19937 random(20261231);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int round = 0; round < 500; ++round) {
    const Bytes stream = randomStream(random, true);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<Finding> whole = decodeStream(stream);
    EXPECT_EQ(seen(decodeInChunks(stream, randomCuts(random, stream.size()))), seen(whole));
    std::uint64_t next = 0;
    for (const Finding& finding : whole) {
      ASSERT_EQ(finding.offset, next);
      next += finding.length;
      if (finding.kind == FindingKind::pelcoD) {
        EXPECT_TRUE(isPelcoDFrame(finding.pelcoD.bytes.data()));
      }
    }
    EXPECT_EQ(next, stream.size());
  }
}

// describe must give the same text as describeFinding although it carries entries over from one
// finding to the next; an entry taken for the wrong frame would show as another frame's text. Even
// rounds mix in Pelco-D frames.
TEST(FindingDescriptions, SayWhatDescribeFindingSaysOfEveryFinding) {
  // One set of descriptions for every round, so that frames meet in its entries and replace each
  // other there.
  FindingDescriptions descriptions;
  std::mt19937 random(20261229);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int round = 0; round < 2000; ++round) {
    for (const Finding& finding : decodeStream(randomStream(random, round % 2 == 0))) {
      ASSERT_EQ(descriptions.describe(finding), describeFinding(finding)) << "round " << round;
    }
  }
}

// The candidates start at indexes 0 to 4 of each twelve-byte group, since the byte six places on
// is 0xAF for each of them. Their computed checksums are 0x0E or 0x01 while the stored byte is
// 0xAF, so none is valid. The candidate at 4 covers 4 to 11, which leaves no byte of the group
// loose.
TEST(StreamDecoder, ReadsADensePatternAsOneBadChecksumPerStart) {
  Bytes stream;
  for (int i = 0; i < 10000; ++i) {
    stream.insert(stream.end(), densePattern.begin(), densePattern.end());
  }
  std::size_t badChecksums = 0;
  std::size_t others = 0;
  StreamDecoder decoder([&](const Finding& finding) {
    (finding.kind == FindingKind::badChecksum ? badChecksums : others) += 1;
  });
  decoder.feed(stream);
  decoder.finish();
  EXPECT_EQ(badChecksums, 5u * 10000u);
  EXPECT_EQ(others, 0u) << "the frame of each group's last STX reaches to the next group";
}

}  // namespace
}  // namespace pelcop::decoder
