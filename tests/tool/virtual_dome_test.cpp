// The virtual dome's state machine, driven through timed sequences of bytes on a clock the test
// moves by hand.
#include "tools/pelcop/virtual_dome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "decoder/stream_decoder.h"
#include "protocol/frame.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/clock.h"

namespace pelcop {
namespace {

using tool::DomeEvent;
using tool::DomeEventKind;
using tool::DomeSettings;
using tool::VirtualDome;

// Both clocks run on the one `elapsed_`, so they move together, and time stands still until the
// test sets it. Seconds of motion are thus tested without waiting for them.
class TestClock final : public tool::Clock {
 public:
  std::chrono::steady_clock::time_point now() const override { return start_ + elapsed_; }
  std::chrono::system_clock::time_point timeOfDay() const override {
    return std::chrono::system_clock::time_point{} + elapsed_;
  }
  // Sets the time since the start, not a step added to it: 500 followed by 1000 is one second in
  // all.
  void setMilliseconds(int milliseconds) { elapsed_ = std::chrono::milliseconds(milliseconds); }

 private:
  // An hour past the epoch of the clock, so the start differs from a default time_point.
  std::chrono::steady_clock::time_point start_{std::chrono::hours(1)};
  std::chrono::milliseconds elapsed_{0};
};

// The decoder is fed plain byte vectors, so that valid frames, broken ones and Pelco-D messages
// can stand in the same tables.
std::vector<std::uint8_t> bytesOf(const PelcoPFrame& frame) {
  return {frame.bytes.begin(), frame.bytes.end()};
}

std::vector<std::uint8_t> at(std::uint8_t address, FrameData data) {
  return bytesOf(makeFrame(address, data));
}

// With default settings the one dome answers to address 0, so frames built here reach it.
std::vector<std::uint8_t> to0(FrameData data) {
  return at(0, data);
}

// The fields are the two command bytes, then the pan speed and the tilt speed.
constexpr FrameData panRightTop{0, bits::panRight, bits::topSpeed, 0};
constexpr FrameData stopAll{0, 0, 0, 0};

// The checksum a dome in the field computes, without STX and ETX.
std::vector<std::uint8_t> withoutStartAndEnd(std::vector<std::uint8_t> frame) {
  // XOR undoes itself, so folding the start and end bytes in once more takes them out. A stop for
  // address 0 has the checksum A0 ^ AF = 0F, which becomes 00. The other bytes stay as they are.
  frame[PelcoPFrame::checksumIndex] ^= ChecksumDiagnosis::startAndEndBytes;
  return frame;
}

// `milliseconds` counts from the start of the playback, not from the step before. Steps have to be
// listed in time order; those with equal times are fed in the order listed.
struct Step {
  int milliseconds;
  std::vector<std::uint8_t> bytes;
};

// Feeds each step's bytes at its time, then lets time run on to `endMilliseconds`.
class Playback {
 public:
  // The whole run takes place in the constructor, so afterwards a Playback only has to be read.
  // The callback keeps `this`, so the object must stay where it was built: the dome inside a copy
  // would still add its events to the list of the original.
  Playback(const DomeSettings& settings, const std::vector<Step>& steps, int endMilliseconds)
      : dome_(settings, start_, [this](const DomeEvent& event) { events_.push_back(event); }) {
    for (const Step& step : steps) {
      clock_.setMilliseconds(step.milliseconds);
      // Each step is decoded by itself, so a frame cannot span two steps, and a frame cut short is
      // judged without the bytes of the next step.
      for (const decoder::Finding& finding : decoder::decodeStream(step.bytes)) {
        dome_.receive(finding, clock_.now());
      }
    }
    // Without these two lines the state would stay as the last step left it. `endMilliseconds`
    // must not lie before the last step, or time would run backwards.
    clock_.setMilliseconds(endMilliseconds);
    dome_.advanceTo(clock_.now());
  }

  const VirtualDome& dome() const { return dome_; }
  const std::vector<DomeEvent>& events() const { return events_; }
  // Event times are absolute; this puts them on the scale of `Step::milliseconds`, with any
  // fraction of a millisecond cut off.
  int millisecondsOf(const DomeEvent& event) const {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(event.time - start_).count());
  }

 private:
  // Members are initialised from top to bottom, so their order matters: `start_` reads `clock_`,
  // and `dome_` takes `start_` and a callback that writes to `events_`, so it comes last.
  TestClock clock_;
  std::chrono::steady_clock::time_point start_ = clock_.now();
  std::vector<DomeEvent> events_;
  VirtualDome dome_;
};

// Pan and tilt are in degrees; pan wraps at 360 and tilt is negative downwards. In these tests
// zoom runs from 1 to 30. A dome that nothing has moved stands at 0, 0, 1, .5, .5.
struct ExpectedState {
  double pan;
  double tilt;
  double zoom;
  double focus;
  double iris;
  bool moving;
};

struct MotionCase {
  const char* name;
  std::vector<Step> steps;
  int endMilliseconds;
  ExpectedState expected;
  // Last and with a default, so that only the cases that depend on other settings have to give
  // any.
  DomeSettings settings = {};
};

DomeSettings lenient() {
  DomeSettings settings;
  settings.checksum = tool::ChecksumMode::lenient;
  return settings;
}

// In degrees, the lowest first. `tiltLimits(-30, 30)` lets a dome tilt above 0, where the default
// settings hold it.
DomeSettings tiltLimits(double lowest, double highest) {
  DomeSettings settings;
  settings.lowestTilt = lowest;
  settings.highestTilt = highest;
  return settings;
}

// Top speed 100 degrees per second, tilt from -90 to 0, the lens across its range in 4 s.
TEST(VirtualDome, MovesAsItsCommandsSayForAsLongAsTimePasses) {
  const std::uint8_t downTop = bits::tiltDown;
  // Speed 63 pans 100 degrees a second, so a speed byte of 21 gives a third of that and needs 3 s
  // for 100 degrees. Left from 0 for one second ends at 360 - 100 = 260. Zoom goes from 1 to 30 in
  // 4 s, 7.25 a second: 4.625 after 500 ms and 15.5 after 2 s. Focus and iris change by .25 a
  // second. In the first preset case pan is saved at 50, has reached 150 by 1500 ms, then returns
  // to 50 and stays there.
  const MotionCase cases[] = {
      {"pan right at the top speed", {{0, to0(panRightTop)}}, 1000, {100, 0, 1, .5, .5, true}},
      {"pan left wraps below 0",
       {{0, to0({0, bits::panLeft, bits::topSpeed, 0})}},
       1000,
       {260, 0, 1, .5, .5, true}},
      {"pan right wraps past 360", {{0, to0(panRightTop)}}, 4000, {40, 0, 1, .5, .5, true}},
      {"turbo pans at twice the top speed",
       {{0, to0({0, bits::panRight, bits::turboPanSpeed, 0})}},
       1000,
       {200, 0, 1, .5, .5, true}},
      {"the speed byte scales the top speed",
       {{0, to0({0, bits::panRight, 21, 0})}},
       3000,
       {100, 0, 1, .5, .5, true}},
      {"a stop halts every motion",
       {{0, to0({bits::focusFar, bits::panRight | downTop | bits::zoomTele, 63, 63})},
        {500, to0(stopAll)}},
       2000,
       {50, -50, 4.625, .625, .5, false}},
      {"a frame without motion bits stops, even with speed bytes",
       {{0, to0(panRightTop)}, {500, to0({0, 0, 0x3F, 0x3F})}},
       2000,
       {50, 0, 1, .5, .5, false}},
      {"each frame replaces the motions held before",
       {{0, to0(panRightTop)}, {500, to0({0, downTop, 0, 63})}},
       1000,
       {50, -50, 1, .5, .5, true}},
      {"tilt comes to rest at the lower limit",
       {{0, to0({0, downTop, 0, 63})}},
       2000,
       {0, -90, 1, .5, .5, false}},
      {"tilt up stays at the upper limit",
       {{0, to0({0, bits::tiltUp, 0, 63})}},
       1000,
       {0, 0, 1, .5, .5, false}},
      {"tilt limits from the settings",
       {{0, to0({0, bits::tiltUp, 0, 63})}},
       1000,
       {0, 30, 1, .5, .5, false},
       tiltLimits(-30, 30)},
      {"pan left with right holds pan still",
       {{0, to0({0, bits::panLeft | bits::panRight, 63, 0})}},
       1000,
       {0, 0, 1, .5, .5, false}},
      {"zoom crosses its range in the lens time",
       {{0, to0({0, bits::zoomTele, 0, 0})}},
       2000,
       {0, 0, 15.5, .5, .5, true}},
      {"zoom comes to rest at the narrowest",
       {{0, to0({0, bits::zoomTele, 0, 0})}},
       9000,
       {0, 0, 30, .5, .5, false}},
      {"focus and iris move while held",
       {{0, to0({bits::focusNear | bits::irisOpen, 0, 0, 0})}},
       1000,
       {0, 0, 1, .25, .75, true}},
      {"go to preset returns to where it was set, and stops",
       {{0, to0(panRightTop)},
        {500, to0(extendedCommand(bits::setPreset, 1))},
        {1500, to0(extendedCommand(bits::goToPreset, 1))}},
       3000,
       {50, 0, 1, .5, .5, false}},
      {"preset byte 0 is preset 256",
       {{0, to0(panRightTop)},
        {500, to0(extendedCommand(bits::setPreset, 0))},
        {1500, to0(extendedCommand(bits::goToPreset, 0))}},
       2000,
       {50, 0, 1, .5, .5, false}},
      {"go to a preset never set changes nothing",
       {{0, to0(panRightTop)}, {500, to0(extendedCommand(bits::goToPreset, 9))}},
       1000,
       {100, 0, 1, .5, .5, true}},
      {"a cleared preset is gone",
       {{0, to0(extendedCommand(bits::setPreset, 1))},
        {0, to0(panRightTop)},
        {500, to0(extendedCommand(bits::clearPreset, 1))},
        {600, to0(extendedCommand(bits::goToPreset, 1))}},
       1000,
       {100, 0, 1, .5, .5, true}},
      {"a stop for another address is ignored",
       {{0, to0(panRightTop)}, {500, at(7, stopAll)}},
       1000,
       {100, 0, 1, .5, .5, true}},
      {"a stop with a bad checksum is ignored",
       {{0, to0(panRightTop)}, {500, withoutStartAndEnd(to0(stopAll))}},
       1000,
       {100, 0, 1, .5, .5, true}},
      {"lenient takes the checksum computed without STX and ETX",
       {{0, to0(panRightTop)}, {500, withoutStartAndEnd(to0(stopAll))}},
       1000,
       {50, 0, 1, .5, .5, false},
       lenient()},
      {"lenient still refuses any other bad checksum",
       {{0, to0(panRightTop)}, {500, {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x55}}},
       1000,
       {100, 0, 1, .5, .5, true},
       lenient()},
      {"a Pelco-D stop is ignored",
       {{0, to0(panRightTop)}, {500, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}},
       1000,
       {100, 0, 1, .5, .5, true}},
      {"a frame cut short is ignored",
       {{0, to0(panRightTop)}, {500, {0xA0, 0x00, 0x00}}},
       1000,
       {100, 0, 1, .5, .5, true}},
  };
  for (const MotionCase& run : cases) {
    SCOPED_TRACE(run.name);
    const Playback playback(run.settings, run.steps, run.endMilliseconds);
    // Ends the test here if the count is wrong, since the next line indexes the first dome.
    ASSERT_EQ(playback.dome().domes().size(), 1U);
    const tool::DomeState& state = playback.dome().domes()[0].state;
    EXPECT_NEAR(state.pan, run.expected.pan, 1e-9);
    EXPECT_NEAR(state.tilt, run.expected.tilt, 1e-9);
    EXPECT_NEAR(state.zoom, run.expected.zoom, 1e-9);
    EXPECT_NEAR(state.focus, run.expected.focus, 1e-9);
    EXPECT_NEAR(state.iris, run.expected.iris, 1e-9);
    EXPECT_EQ(state.moving, run.expected.moving);
  }
}

// The two domes turn in opposite directions, and only one is stopped and only the other sets a
// preset, so a mix-up of addresses shows. Dome 2 turns left from 0: at 500 ms it stands at 310,
// which preset 3 keeps, and at 1000 ms at 260. Dome 1 stays at 50, where its stop caught it.
TEST(VirtualDome, KeepsEachAddressApart) {
  DomeSettings settings;
  settings.addresses = {1, 2};
  const Playback playback(settings,
                          {{0, at(1, panRightTop)},
                           {0, at(2, {0, bits::panLeft, bits::topSpeed, 0})},
                           {500, at(2, extendedCommand(bits::setPreset, 3))},
                           {500, at(1, stopAll)}},
                          1000);
  const std::vector<tool::Dome>& domes = playback.dome().domes();
  ASSERT_EQ(domes.size(), 2U);
  EXPECT_EQ(domes[0].address, 1);
  EXPECT_NEAR(domes[0].state.pan, 50, 1e-9);
  EXPECT_TRUE(domes[0].presets.empty());
  EXPECT_EQ(domes[1].address, 2);
  EXPECT_NEAR(domes[1].state.pan, 260, 1e-9);
  // `at` throws for a missing key, so the presence of the preset is asserted first.
  ASSERT_EQ(domes[1].presets.count(3), 1U);
  EXPECT_NEAR(domes[1].presets.at(3).pan, 310, 1e-9);
}

TEST(VirtualDome, SwitchesAuxiliariesOnAndOff) {
  // Everything happens at time 0, so only the order counts: 2 goes on and off again, 5 stays on,
  // and clearing 7, which was not on, changes nothing.
  const Playback playback({},
                          {{0, to0(extendedCommand(bits::setAuxiliary, 2))},
                           {0, to0(extendedCommand(bits::setAuxiliary, 5))},
                           {0, to0(extendedCommand(bits::clearAuxiliary, 2))},
                           {0, to0(extendedCommand(bits::clearAuxiliary, 7))}},
                          0);
  EXPECT_EQ(playback.dome().domes()[0].auxiliariesOn, (std::set<int>{5}));
}

// Every status interval while the dome moves, and once more where it came to rest.
TEST(VirtualDome, ReportsThePositionEveryStatusIntervalWhileMoving) {
  DomeSettings settings;
  // The intervals count from the command at 100 ms, so reports fall at 500, 900 and 1300. At 100
  // degrees a second the tilt is then -40 and -80; it reaches its limit of -90 at 1000, and the
  // report at 1300 is the last, with `moving` false. Running on to 5000 shows that no more follow.
  settings.statusInterval = std::chrono::milliseconds(400);
  const Playback playback(settings, {{100, to0({0, bits::tiltDown, 0, bits::topSpeed})}}, 5000);
  struct Report {
    int milliseconds;
    double tilt;
    bool moving;
  };
  std::vector<Report> reports;
  for (const DomeEvent& event : playback.events()) {
    // The command is an event too, and is left out of the list of reports.
    if (event.kind == DomeEventKind::position) {
      reports.push_back({playback.millisecondsOf(event), event.state.tilt, event.state.moving});
    }
  }
  const std::vector<Report> expected{{500, -40, true}, {900, -80, true}, {1300, -90, false}};
  ASSERT_EQ(reports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reports[i].milliseconds, expected[i].milliseconds) << i;
    EXPECT_NEAR(reports[i].tilt, expected[i].tilt, 1e-9) << i;
    EXPECT_EQ(reports[i].moving, expected[i].moving) << i;
  }
}

TEST(VirtualDome, ReportsEachCommandWithTheStateItLeadsTo) {
  const Playback playback({}, {{0, to0(panRightTop)}, {250, to0(stopAll)}}, 250);
  // Two commands give exactly two events, so no position report may fall within these 250 ms.
  ASSERT_EQ(playback.events().size(), 2U);
  const DomeEvent& stop = playback.events()[1];
  EXPECT_EQ(stop.kind, DomeEventKind::command);
  EXPECT_EQ(stop.command, tool::CommandKind::stop);
  EXPECT_EQ(stop.address, 0);
  EXPECT_EQ(stop.description, "stop");
  EXPECT_EQ(stop.bytes, to0(stopAll));
  // A quarter of a second at 100 degrees a second. The event holds the state after the stop, so
  // `moving` is already false.
  EXPECT_NEAR(stop.state.pan, 25, 1e-9);
  EXPECT_FALSE(stop.state.moving);
  EXPECT_EQ(playback.millisecondsOf(stop), 250);
}

// What one input counts as: a command by kind, or something ignored by reason.
struct CountCase {
  std::vector<std::uint8_t> bytes;
  // Spelled as `commandKindName` or `ignoredReasonName` gives it; a name that neither knows makes
  // the comparison of counts fail.
  std::string countedAs;
};

// Puts the counts of commands and of ignored input into one map under their names, with zeros left
// out, so that a test can compare them in one go. Commands are read from the first dome alone,
// while ignored input is counted for the whole VirtualDome. A kind and a reason must not share a
// name, or the second would overwrite the first.
std::map<std::string, std::uint64_t> nonZeroCounts(const VirtualDome& dome) {
  std::map<std::string, std::uint64_t> counts;
  // The casts here and below rely on enumerators that run from 0 without gaps up to the count.
  for (std::size_t kind = 0; kind < tool::commandKindCount; ++kind) {
    if (const std::uint64_t count = dome.domes()[0].commands[kind]; count != 0) {
      counts[std::string(tool::commandKindName(static_cast<tool::CommandKind>(kind)))] = count;
    }
  }
  for (std::size_t reason = 0; reason < tool::ignoredReasonCount; ++reason) {
    if (const std::uint64_t count = dome.ignored()[reason]; count != 0) {
      counts[std::string(tool::ignoredReasonName(static_cast<tool::IgnoredReason>(reason)))] =
          count;
    }
  }
  return counts;
}

// Tells the two sorts of `countedAs` apart: a name found among the command kinds must lead to a
// command event, any other to an ignored one.
bool isCommandKind(const std::string& name) {
  for (std::size_t kind = 0; kind < tool::commandKindCount; ++kind) {
    if (tool::commandKindName(static_cast<tool::CommandKind>(kind)) == name) {
      return true;
    }
  }
  return false;
}

TEST(VirtualDome, CountsCommandsByKindAndIgnoredInputByReason) {
  // A frame with several motions counts once: pan or tilt makes it a move even with zoom and
  // focus, zoom goes before iris, and focus before iris. Going to preset 5, which was not set,
  // counts as ignored. The Pelco-D message has a valid checksum of its own: 24 is the sum of 00,
  // 00, 04, 20 and 00.
  const CountCase cases[] = {
      {to0(stopAll), "stop"},
      {to0({0, 0, 0x3F, 0x3F}), "stop"},
      {to0({0, bits::panLeft, 31, 0}), "move"},
      {to0({bits::focusFar, bits::tiltUp | bits::zoomTele, 0, 10}), "move"},
      {to0({bits::irisOpen, bits::zoomWide, 0, 0}), "zoom"},
      {to0({bits::focusNear | bits::irisClose, 0, 0, 0}), "focus"},
      {to0({bits::irisOpen, 0, 0, 0}), "iris"},
      {to0(extendedCommand(bits::setPreset, 5)), "set_preset"},
      {to0(extendedCommand(bits::clearPreset, 5)), "clear_preset"},
      {to0(extendedCommand(bits::setAuxiliary, 2)), "set_auxiliary"},
      {to0(extendedCommand(bits::clearAuxiliary, 2)), "clear_auxiliary"},
      {to0(extendedCommand(bits::goToPreset, 5)), "unset_preset"},
      {to0(extendedCommand(0x1F, 0)), "unknown_extended_command"},
      {at(1, stopAll), "other_address"},
      {withoutStartAndEnd(to0(stopAll)), "bad_checksum"},
      {{0xFF, 0x00, 0x00, 0x04, 0x20, 0x00, 0x24}, "pelco_d"},
      {{0xA0, 0x00, 0x00}, "cut_short"},
      {{0x01, 0x02, 0x03}, "loose_bytes"},
  };
  for (const CountCase& run : cases) {
    SCOPED_TRACE(formatHexBytes(run.bytes));
    const Playback playback({}, {{0, run.bytes}}, 0);
    // The whole map is compared, so the input must count once under its name and nowhere else. The
    // extra parentheses keep the commas in the type and the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(nonZeroCounts(playback.dome()),
              (std::map<std::string, std::uint64_t>{{run.countedAs, 1}}));
    ASSERT_EQ(playback.events().size(), 1U);
    EXPECT_EQ(playback.events()[0].kind,
              isCommandKind(run.countedAs) ? DomeEventKind::command : DomeEventKind::ignored);
  }
}

// Lenient mode must still tell the two checksums apart: the frame at 100 ms has the full one and
// is not flagged, while the other two make up the count of 2.
TEST(VirtualDome, FlagsEachFrameTakenWithTheChecksumWithoutStartAndEnd) {
  const Playback playback(lenient(),
                          {{0, withoutStartAndEnd(to0(panRightTop))},
                           {100, to0(stopAll)},
                           {200, withoutStartAndEnd(to0(stopAll))}},
                          300);
  EXPECT_EQ(playback.dome().checksumsWithoutStartAndEnd(), 2U);
  // One flag for each event, in order. Exactly three of them also means that no position report
  // came in between.
  std::vector<bool> flags;
  for (const DomeEvent& event : playback.events()) {
    flags.push_back(event.checksumWithoutStartAndEnd);
  }
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace pelcop
