// The monitor's logic on a test clock: timed reads go in, the events it gives come out as short
// lines, so that each case reads as what an installer would see.
#include "tools/pelcop/bus_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pelcop::tool {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// Feeds a BusMonitor reads and ticks at made-up times and compares what reaches its sink with
// expected text, so no case needs a serial line or a real wait. RecordingSink puts findings,
// repeats and line hints into one list, which checks their order along with their content, and
// keeps the summary apart. play starts the monitor and runs the steps but leaves out finish, so
// the table cases see just what a run gives while it goes on. The summary and replay tests call
// finish themselves, because that closes what is still open and delivers the summary.
const Bytes panRight = {0xA0, 0x01, 0x00, 0x02, 0x1F, 0x00, 0xAF, 0x13};
// The last byte is the XOR of the seven before it: A0 ^ 01 ^ AF = 0E. A changed byte needs a new
// checksum.
const Bytes stopAt1 = {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E};
const Bytes panLeftAt3 = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
// The same frame with the XOR taken over the middle bytes alone: 03 ^ 04 ^ 1F = 18, where the full
// XOR gives 17.
const Bytes panLeftAt3WithoutStartAndEnd = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x18};
// Seven bytes instead of eight, ending in a sum: 01 + 04 + 20 = 25 in hex.
const Bytes pelcoDPanLeft = {0xFF, 0x01, 0x00, 0x04, 0x20, 0x00, 0x25};

// An hour past the clock's zero, so a default Instant that slips into an event prints as -3600000
// and not as a believable 0.
const Instant runStart = Instant{} + std::chrono::hours(1);
// Ten bits a byte with start and stop bit: 10 / 4800 s = 2083 us. Three bytes take 6.249 ms, and
// the pause cases lie on both sides of that: a read at 17 ms less 5 * 2.083 ms for its own bytes
// leaves 6.585 ms of silence, one at 16 ms leaves 5.585 ms.
constexpr std::chrono::microseconds at4800Baud{2083};

Instant at(int millisecond) {
  return runStart + milliseconds(millisecond);
}

long long millisecondsOf(std::chrono::microseconds duration) {
  return std::chrono::duration_cast<milliseconds>(duration).count();
}

// Milliseconds since runStart, or "-" for an event without a time, as in a replay.
std::string whenText(std::optional<Instant> time) {
  return time ? std::to_string(std::chrono::duration_cast<milliseconds>(*time - runStart).count())
              : "-";
}

// There is no default label, so a compiler that warns about unhandled enumerators can point to a
// newly added HintKind.
std::string hintName(HintKind kind) {
  switch (kind) {
    case HintKind::checksumWithoutStartAndEnd:
      return "checksum without STX and ETX";
    case HintKind::pelcoD:
      return "Pelco-D";
    case HintKind::pauseInFrame:
      return "pause in frame";
    case HintKind::mostlyNotFrames:
      return "mostly not frames";
    case HintKind::idle:
      return "idle";
    case HintKind::motionWithoutStop:
      return "motion without stop";
  }
  return "?";
}

// Each event as a line: "100 +100 address 1: stop [hint]", "400 repeat 4 in 400: ...".
class RecordingSink final : public MonitorSink {
 public:
  std::vector<std::string> events;
  std::vector<std::string> hintTexts;
  std::optional<MonitorSummary> lastSummary;
  std::array<AddressTally, 256> addresses{};

  void finding(const MonitorFinding& finding) override {
    // The order is time, gap, offset, text, hints. The replay test cuts lines at " @", which also
    // tells findings from repeats, so keep that marker out of the other two kinds of line.
    std::string line = whenText(finding.time) + " " +
                       (finding.gap ? "+" + std::to_string(millisecondsOf(*finding.gap)) : "-") +
                       " @" + std::to_string(finding.finding.offset) + " " + finding.text;
    for (const Hint& hint : finding.hints) {
      line += " [" + hintName(hint.kind) + "]";
      hintTexts.push_back(hint.text);
    }
    events.push_back(line);
  }
  // The time is that of the last repeat, not of the moment the series was closed, and the count
  // leaves out the first frame, which had its own finding.
  void repeated(const RepeatedFrame& repeated) override {
    events.push_back(
        whenText(repeated.time) + " repeat " + std::to_string(repeated.repeats) +
        (repeated.duration ? " in " + std::to_string(millisecondsOf(*repeated.duration)) : "") +
        ": " + repeated.text);
  }
  void lineHint(const LineHint& hint) override {
    events.push_back(whenText(hint.time) + " hint " + hintName(hint.hint.kind));
    hintTexts.push_back(hint.hint.text);
  }
  void summary(const MonitorSummary& summary) override {
    lastSummary = summary;
    // Copies the table behind the pointer, so a test can read the tallies after this call;
    // lastSummary itself copies just the pointer.
    addresses = *summary.addresses;
  }
};

// A read at a millisecond of the run, or, without bytes, time passing.
struct Step {
  int millisecond;
  Bytes bytes;
};

// Copies count bytes starting at from. The range must lie within bytes, as nothing checks it.
Bytes part(const Bytes& bytes, std::size_t from, std::size_t count) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

Bytes repeatedByte(std::uint8_t byte, std::size_t count) {
  // Parentheses matter: braces would ask for a list of two elements instead of count copies.
  return Bytes(count, byte);
}

// Steps must be in time order. The tick after a read lets anything due at that same moment come
// out, and a step without bytes is a tick alone, which is how silence is played.
void play(BusMonitor& monitor, const std::vector<Step>& steps) {
  monitor.start(runStart);
  for (const Step& step : steps) {
    if (step.bytes.empty()) {
      monitor.tick(at(step.millisecond));
    } else {
      monitor.receive(step.bytes, at(step.millisecond));
      monitor.tick(at(step.millisecond));
    }
  }
}

struct MonitorCase {
  // Becomes part of the test's name, so it must be unique within its suite and hold just letters,
  // digits and underscores.
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> events;  // before the end of the run
  // A case that gives no settings gets this byte time and the defaults for the rest. Those that do
  // list, in order, the byte time, the idle limit, the motion limit and whether repeats collapse.
  MonitorSettings settings = {at4800Baud};
};

class MonitorGives : public testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorGives, TheseEventsInArrivalOrder) {
  RecordingSink sink;
  BusMonitor monitor(GetParam().settings, sink);
  play(monitor, GetParam().steps);
  EXPECT_EQ(sink.events, GetParam().events);
}

std::string caseName(const testing::TestParamInfo<MonitorCase>& info) {
  return info.param.name;
}

// A frame carries the time of the read that completes it: split over 0 and 2 ms, it is reported at
// 2. Gaps run from the last frame, counted repeats included, so after stops at 0 and 100 the one
// at 1500 shows +1400. The ticks at 1099 and 1100 surround the end of that series, one second
// after its last frame; the stop at 1500 then gets a finding of its own instead of adding to the
// count.
INSTANTIATE_TEST_SUITE_P(
    Frames, MonitorGives,
    testing::Values(
        MonitorCase{"EachFrameWithItsGap",
                    {{0, panRight}, {100, stopAt1}, {350, panLeftAt3}},
                    {"0 - @0 address 1: pan right at speed 31", "100 +100 @8 address 1: stop",
                     "350 +250 @16 address 3: pan left at speed 31"}},
        MonitorCase{
            "RepeatsCollapseUntilAnotherFrame",
            {{0, panRight}, {100, panRight}, {200, panRight}, {300, panRight}, {400, stopAt1}},
            {"0 - @0 address 1: pan right at speed 31",
             "300 repeat 3 in 300: address 1: pan right at speed 31",
             "400 +100 @32 address 1: stop"}},
        MonitorCase{"RepeatsEndAfterASecondOfSilence",
                    {{0, stopAt1}, {100, stopAt1}, {1099, {}}, {1100, {}}, {1500, stopAt1}},
                    {"0 - @0 address 1: stop", "100 repeat 1 in 100: address 1: stop",
                     "1500 +1400 @16 address 1: stop"}},
        MonitorCase{"EveryFrameWithoutCollapsing",
                    {{0, stopAt1}, {100, stopAt1}},
                    {"0 - @0 address 1: stop", "100 +100 @8 address 1: stop"},
                    {at4800Baud, milliseconds(10'000), milliseconds(30'000), false}},
        MonitorCase{"FramesAcrossReadsOfAnySize",
                    {{0, part(panRight, 0, 5)},
                     {2, part(panRight, 5, 3)},
                     {100, part(stopAt1, 0, 1)},
                     {102, part(stopAt1, 1, 7)}},
                    {"2 - @0 address 1: pan right at speed 31", "102 +100 @8 address 1: stop"}}),
    caseName);

// Offsets count all bytes of the run, in frames or not: the loose 42 at 16 puts the next stop at
// 17. A frame left open is settled after a second of silence but keeps the time of its last byte,
// hence 0 in the event and a gap of 1200 to the next frame.
INSTANTIATE_TEST_SUITE_P(
    Problems, MonitorGives,
    testing::Values(
        MonitorCase{"ChecksumComputedWithoutStartAndEnd",
                    {{0, panLeftAt3WithoutStartAndEnd}, {100, panLeftAt3}},
                    {"0 - @0 A0 03 00 04 1F 00 AF 18: bad checksum 0x18, should be 0x17 (0x18 is "
                     "the checksum computed without STX and ETX); it reads address 3: pan left "
                     "at speed 31 [checksum without STX and ETX]",
                     "100 +100 @8 address 3: pan left at speed 31"}},
        MonitorCase{"PelcoDFrameOnAPelcoPLine",
                    {{0, pelcoDPanLeft}, {1000, {}}},
                    {"0 - @0 FF 01 00 04 20 00 25: a Pelco-D frame on a Pelco-P line; it reads "
                     "address 1: pan left at speed 32 [Pelco-D]"}},
        MonitorCase{"ProblemEndsASeries",
                    {{0, stopAt1}, {100, stopAt1}, {150, {0x42}}, {200, stopAt1}},
                    {"0 - @0 address 1: stop", "100 repeat 1 in 100: address 1: stop",
                     "150 +50 @16 1 byte in no frame: 42", "200 +50 @17 address 1: stop"}},
        MonitorCase{"SilenceSettlesAFrameLeftOpen",
                    {{0, part(stopAt1, 0, 3)}, {999, {}}, {1000, {}}, {1200, panRight}},
                    {"0 - @0 frame cut short by a silence, 3 of 8 bytes: A0 01 00",
                     "1200 +1200 @3 address 1: pan right at speed 31"}}),
    caseName);

// At 4800 baud a byte takes 2.083 ms; the five bytes of the second read need 10.4 ms of it.
INSTANTIATE_TEST_SUITE_P(
    PausesInsideFrames, MonitorGives,
    testing::Values(
        MonitorCase{"LongerThanThreeCharacterTimes",
                    {{0, part(panRight, 0, 3)}, {17, part(panRight, 3, 5)}},
                    {"17 - @0 address 1: pan right at speed 31 [pause in frame]"}},
        MonitorCase{"NoLongerThanThreeCharacterTimes",
                    {{0, part(panRight, 0, 3)}, {16, part(panRight, 3, 5)}},
                    {"16 - @0 address 1: pan right at speed 31"}},
        MonitorCase{"BetweenFramesIsNoPause",
                    {{0, panRight}, {500, stopAt1}},
                    {"0 - @0 address 1: pan right at speed 31", "500 +500 @8 address 1: stop"}},
        MonitorCase{"NotLookedForOnALineWithoutARate",
                    {{0, part(panRight, 0, 3)}, {500, part(panRight, 3, 5)}},
                    {"500 - @0 address 1: pan right at speed 31"},
                    {{}, milliseconds(10'000), milliseconds(30'000), true}},
        MonitorCase{"BreaksASeries",
                    {{0, stopAt1}, {100, part(stopAt1, 0, 2)}, {200, part(stopAt1, 2, 6)}},
                    {"0 - @0 address 1: stop", "200 +200 @8 address 1: stop [pause in frame]"}}),
    caseName);

// Ticks just before and at a limit pin down the moment a hint comes, and later ones show that it
// does not come again. The 600 noise bytes would fill the 256 that a hint speaks of twice, yet
// give one. Idle time counts from the start or the last byte: 16000 + 10000 = 26000. Motion is
// timed for each address, so moves at 0 and 5000 give hints at 30000 and 35000. A limit of 0 turns
// the idle hint off, which keeps it out of the motion cases.
INSTANTIATE_TEST_SUITE_P(
    LineHints, MonitorGives,
    testing::Values(
        MonitorCase{
            "MostlyNotFrames", {{0, repeatedByte(0x55, 300)}}, {"0 hint mostly not frames"}},
        MonitorCase{"MostlyNotFramesOnceUntilFramesComeBack",
                    {{0, repeatedByte(0x55, 600)}},
                    {"0 hint mostly not frames"}},
        MonitorCase{"NoLineHintForFramesWithSomeNoise",
                    {{0, repeatedByte(0x55, 100)}, {10, repeatedByte(0xA0, 1)}},
                    {}},
        MonitorCase{"IdleOncePerSilence",
                    {{9999, {}}, {10'000, {}}, {15'000, {}}, {16'000, stopAt1}, {26'000, {}}},
                    {"10000 hint idle", "16000 - @0 address 1: stop", "26000 hint idle"}},
        MonitorCase{
            "IdleNever", {{60'000, {}}}, {}, {at4800Baud, milliseconds(0), milliseconds(0), true}},
        MonitorCase{"MotionWithoutStop",
                    {{0, panRight},
                     {5000, panLeftAt3},
                     {29'999, {}},
                     {30'000, {}},
                     {35'000, {}},
                     {60'000, {}}},
                    {"0 - @0 address 1: pan right at speed 31",
                     "5000 +5000 @8 address 3: pan left at speed 31",
                     "30000 hint motion without stop", "35000 hint motion without stop"},
                    {at4800Baud, milliseconds(0), milliseconds(30'000), true}},
        MonitorCase{"MotionEndsWithAStop",
                    {{0, panRight}, {20'000, stopAt1}, {40'000, {}}},
                    {"0 - @0 address 1: pan right at speed 31", "20000 +20000 @8 address 1: stop"},
                    {at4800Baud, milliseconds(0), milliseconds(30'000), true}}),
    caseName);

TEST(MonitorLineHints, SayWhatToCheck) {
  RecordingSink sink;
  BusMonitor monitor({at4800Baud, milliseconds(10'000), milliseconds(30'000), true}, sink);
  // The one tick at 40000 is past both limits, counted from the frame at 100. Both hints come, the
  // earlier deadline first, and their texts name the limits of 10 and 30 s, not the 39.9 s that
  // went by.
  play(monitor, {{0, repeatedByte(0x55, 256)}, {100, panRight}, {40'000, {}}});
  EXPECT_EQ(sink.hintTexts,
            (std::vector<std::string>{
                "most of 256 bytes are in no frame: check the rate, and that A and B are not "
                "swapped",
                "no byte for 10 s: is the host sending, and is the line connected here?",
                "address 1 has been moving for 30 s with no stop: pan right at speed 31"}));
}

TEST(MonitorLineHints, AreTheSameWhateverTheReadsBrought) {
  // Noise, then 320 bytes of good frames, then noise again: the frames between let the hint come a
  // second time. Neither 0x55 nor 0x33 can be taken for the start of a frame.
  Bytes noisy = repeatedByte(0x55, 200);
  for (int copy = 0; copy < 40; ++copy) {
    noisy.insert(noisy.end(), stopAt1.begin(), stopAt1.end());
  }
  const Bytes more = repeatedByte(0x33, 500);
  noisy.insert(noisy.end(), more.begin(), more.end());

  RecordingSink atOnce;
  BusMonitor whole({}, atOnce);
  whole.receive(noisy, std::nullopt);
  whole.finish(std::nullopt, RunEnd::sourceEnded);

  RecordingSink byteByByte;
  BusMonitor split({}, byteByByte);
  // One byte per call is the finest split there is; any count kept per read instead of per byte
  // would make the two event lists differ.
  for (const std::uint8_t byte : noisy) {
    split.receive(Bytes{byte}, std::nullopt);
  }
  split.finish(std::nullopt, RunEnd::sourceEnded);
  EXPECT_EQ(byteByByte.events, atOnce.events);
  EXPECT_EQ(atOnce.lastSummary->hints, 2U);
}

TEST(MonitorSummary, CountsWhatEachAddressGot) {
  RecordingSink sink;
  BusMonitor monitor({at4800Baud}, sink);
  play(monitor, {{0, panRight},
                 {100, panRight},
                 {200, stopAt1},
                 {300, panLeftAt3WithoutStartAndEnd},
                 {400, pelcoDPanLeft},
                 {500, {0x42, 0x43}},
                 {600, panLeftAt3},
                 {700, part(stopAt1, 0, 4)}});
  monitor.finish(at(2500), RunEnd::signal, 2);
  ASSERT_TRUE(sink.lastSummary);
  const MonitorSummary& summary = *sink.lastSummary;
  EXPECT_EQ(summary.end, RunEnd::signal);
  EXPECT_EQ(summary.signal, 2);
  EXPECT_EQ(millisecondsOf(*summary.duration), 2500);
  EXPECT_EQ(summary.bytes, 3 * 8 + 8 + 7 + 2 + 8 + 4U);
  EXPECT_EQ(summary.frames, 4U);
  EXPECT_EQ(summary.badChecksums, 1U);
  EXPECT_EQ(summary.pelcoDFrames, 1U);
  EXPECT_EQ(summary.framesCutShort, 1U);
  // The two loose bytes and the four of the frame cut short, which is counted in framesCutShort as
  // well.
  EXPECT_EQ(summary.bytesInNoFrame, 2 + 4U);
  // The hints on the bad checksum and on the Pelco-D frame.
  EXPECT_EQ(summary.hints, 2U);

  EXPECT_EQ(sink.addresses[1].frames, 3U);
  EXPECT_EQ(sink.addresses[1].pelcoDFrames, 1U);
  EXPECT_EQ(sink.addresses[1].lastCommand, (FrameData{0x00, 0x00, 0x00, 0x00}));
  // Still the stop at 200: the Pelco-D frame at 400 has its own count and changes neither the last
  // command nor its time.
  EXPECT_EQ(whenText(sink.addresses[1].lastTime), "200");
  EXPECT_EQ(sink.addresses[3].frames, 1U);
  EXPECT_EQ(sink.addresses[3].badChecksums, 1U);
  // The good frame, after 24 + 8 + 7 + 2 = 41 bytes; the one with the bad checksum began at 24.
  EXPECT_EQ(sink.addresses[3].lastOffset, 41U);
  EXPECT_TRUE(monitor.problemFound());
}

TEST(MonitorSummary, EndsASeriesStillOpen) {
  RecordingSink sink;
  BusMonitor monitor({at4800Baud}, sink);
  play(monitor, {{0, stopAt1}, {100, stopAt1}, {200, stopAt1}});
  // Closes the series before its second of silence is over. The event keeps the time 200 of the
  // last stop, and repeats are no problem, so problemFound stays false.
  monitor.finish(at(250), RunEnd::sourceEnded);
  EXPECT_EQ(sink.events.back(), "200 repeat 2 in 200: address 1: stop");
  EXPECT_FALSE(monitor.problemFound());
}

TEST(MonitorReplay, GivesTheLiveRunsFramesAndProblemsWithoutTimes) {
  const std::vector<Step> steps = {
      {0, panRight}, {100, panRight}, {200, {0x42}}, {300, pelcoDPanLeft}, {400, stopAt1}};
  RecordingSink live;
  BusMonitor liveMonitor({at4800Baud}, live);
  play(liveMonitor, steps);
  liveMonitor.finish(at(500), RunEnd::sourceEnded);

  RecordingSink replayed;
  BusMonitor replayMonitor({at4800Baud}, replayed);
  replayMonitor.start(std::nullopt);
  for (const Step& step : steps) {
    // No ticks here, as a replay has no clock, so each of these steps must bring bytes.
    replayMonitor.receive(step.bytes, std::nullopt);
  }
  replayMonitor.finish(std::nullopt, RunEnd::sourceEnded);

  // The findings without their times and gaps, and the repeat counts without their durations.
  const auto withoutTimes = [](const std::vector<std::string>& events) {
    std::vector<std::string> kept;
    for (const std::string& event : events) {
      const std::size_t finding = event.find(" @");
      // A finding is kept from its offset on, a repeat as " repeat " and one digit, nine
      // characters, which holds for counts below 10. A line hint has neither marker and would make
      // substr throw, so the steps must not raise one.
      kept.push_back(finding != std::string::npos ? event.substr(finding)
                                                  : event.substr(event.find(" repeat "), 9));
    }
    return kept;
  };
  EXPECT_EQ(withoutTimes(replayed.events), withoutTimes(live.events));
  EXPECT_EQ(replayed.events.front(), "- - @0 address 1: pan right at speed 31");
  EXPECT_FALSE(replayed.lastSummary->duration);
}

TEST(MonitorDeadline, IsTheNextThingTimeCanChange) {
  RecordingSink sink;
  BusMonitor monitor({at4800Baud, milliseconds(10'000), milliseconds(30'000), true}, sink);
  monitor.start(at(0));
  EXPECT_EQ(monitor.nextDeadline(), at(10'000)) << "the idle warning";
  monitor.receive(panRight, at(100));
  // The earliest of three: series end 100 + 1000, idle 100 + 10000, motion 100 + 30000. The ticks
  // below use them up one by one, and no deadline is left until new bytes come.
  EXPECT_EQ(monitor.nextDeadline(), at(1100)) << "the end of the series";
  monitor.tick(at(1100));
  EXPECT_EQ(monitor.nextDeadline(), at(10'100)) << "the idle warning";
  monitor.tick(at(10'100));
  EXPECT_EQ(monitor.nextDeadline(), at(30'100)) << "the motion warning";
  monitor.tick(at(30'100));
  EXPECT_EQ(monitor.nextDeadline(), std::nullopt);

  BusMonitor replay({at4800Baud}, sink);
  replay.start(std::nullopt);
  // Without a start time there is nothing to wait for, although the limits are set.
  EXPECT_EQ(replay.nextDeadline(), std::nullopt);
}

}  // namespace
}  // namespace pelcop::tool
