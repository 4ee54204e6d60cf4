/*
 * Simulates domes that are driven by decoder findings and by times given from outside. A finding
 * first moves the domes on to its time and is then either carried out by the dome it addresses or
 * counted as ignored; both ways end in an event to the sink. Ordinary commands only set rates, and
 * moveAllTo turns rates into positions, while going to a preset changes the position at once.
 * advanceTo cuts the elapsed time at the status reports that fall due, so a report shows the
 * position at its own moment. The domes share one clock, now_, which does not run backwards.
 */
#include "tools/pelcop/virtual_dome.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "protocol/frame_meaning.h"
#include "protocol/hex_text.h"

namespace pelcop::tool {
namespace {

constexpr double fullTurn = 360.0;
constexpr double turboFactor = 2.0;
constexpr int highestPreset = 256;  // goes out as preset byte 0

// Pan, tilt and zoom bits are tested in data2, focus and iris bits in data1; a mask used on the
// other byte would test unrelated bits.
constexpr std::uint8_t panBits = bits::panLeft | bits::panRight;
constexpr std::uint8_t tiltBits = bits::tiltUp | bits::tiltDown;
constexpr std::uint8_t zoomBits = bits::zoomTele | bits::zoomWide;
constexpr std::uint8_t focusBits = bits::focusFar | bits::focusNear;
constexpr std::uint8_t irisBits = bits::irisOpen | bits::irisClose;

// +1 for the first bit alone, -1 for the second alone, 0 for neither or both: a dome told to go
// both ways at once stays where it is.
int direction(std::uint8_t byte, std::uint8_t positive, std::uint8_t negative) noexcept {
  const bool towards = (byte & positive) != 0;
  const bool away = (byte & negative) != 0;
  return towards == away ? 0 : (towards ? 1 : -1);
}

// Gives the key used in Dome::presets: 0 becomes 256 and 1 to 255 stay, so no two bytes share a
// preset.
int presetNumber(std::uint8_t presetByte) noexcept {
  return presetByte == 0 ? highestPreset : presetByte;
}

double wrapPan(double pan) noexcept {
  // fmod removes whole turns but keeps the sign: 370 gives 10, while -30 stays -30 and becomes 330
  // below.
  double wrapped = std::fmod(pan, fullTurn);
  if (wrapped < 0.0) {
    wrapped += fullTurn;
  }
  // A tiny negative angle plus a full turn can round to the full turn itself.
  return wrapped >= fullTurn ? 0.0 : wrapped;
}

// Whether `rate` still moves `value` within [lowest, highest].
bool changes(double value, double rate, double lowest, double highest) noexcept {
  // A rate that pushes against a limit already reached does not count, nor does a rate of zero.
  return (rate > 0.0 && value < highest) || (rate < 0.0 && value > lowest);
}

// Only decides what the frame is counted as, by the first test that matches; all its motions still
// run. Opposite bits held together count as their motion although the resulting rate is 0.
CommandKind motionKind(const FrameData& data) noexcept {
  if ((data.data2 & (panBits | tiltBits)) != 0) {
    return CommandKind::move;
  }
  if ((data.data2 & zoomBits) != 0) {
    return CommandKind::zoom;
  }
  if ((data.data1 & focusBits) != 0) {
    return CommandKind::focus;
  }
  if ((data.data1 & irisBits) != 0) {
    return CommandKind::iris;
  }
  return CommandKind::stop;
}

// Leaves `moving` as it was; carryOut brings it up to date through updateMoving.
void stopEveryMotion(DomeState& state) noexcept {
  state.panRate = state.tiltRate = state.zoomRate = state.focusRate = state.irisRate = 0.0;
}

}  // namespace

std::string_view commandKindName(CommandKind kind) noexcept {
  switch (kind) {
    case CommandKind::stop:
      return "stop";
    case CommandKind::move:
      return "move";
    case CommandKind::zoom:
      return "zoom";
    case CommandKind::focus:
      return "focus";
    case CommandKind::iris:
      return "iris";
    case CommandKind::setPreset:
      return "set_preset";
    case CommandKind::clearPreset:
      return "clear_preset";
    case CommandKind::goToPreset:
      return "go_to_preset";
    case CommandKind::setAuxiliary:
      return "set_auxiliary";
    case CommandKind::clearAuxiliary:
      return "clear_auxiliary";
  }
  // Reached only with a value outside the enumeration, since every kind has its case.
  return "";
}

namespace {

// Each reason's name in the summary and its words in a line, in the order of IgnoredReason.
struct IgnoredReasonWords {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<IgnoredReasonWords, ignoredReasonCount> ignoredReasonWords{{
    {"other_address", "not an address of this dome"},
    {"bad_checksum", "bad checksum"},
    {"pelco_d", "Pelco-D, not Pelco-P"},
    {"cut_short", "cut short by a pause or the end of the connection"},
    {"loose_bytes", "bytes in no frame"},
    {"unknown_extended_command", "an extended command this dome does not carry out"},
    {"unset_preset", "the preset is not set"},
}};

// The table is indexed by the enumerator's value, so a new reason needs its row at the same place.
// This checks the count against the last reason, not the rows: a missing row would leave empty
// text.
static_assert(static_cast<std::size_t>(IgnoredReason::unsetPreset) + 1 == ignoredReasonCount);

}  // namespace

std::string_view ignoredReasonName(IgnoredReason reason) noexcept {
  return ignoredReasonWords[static_cast<std::size_t>(reason)].name;
}

std::string_view ignoredReasonText(IgnoredReason reason) noexcept {
  return ignoredReasonWords[static_cast<std::size_t>(reason)].text;
}

// Creates the domes in ascending order of address, without duplicates, as the set yields them. The
// vector does not change size afterwards, so iterators and references into it stay valid.
VirtualDome::VirtualDome(DomeSettings settings, Time start, Sink sink)
    : settings_(std::move(settings)), now_(start), sink_(std::move(sink)) {
  for (const std::uint8_t address : settings_.addresses) {
    Dome& dome = domes_.emplace_back();
    dome.address = address;
    // A dome starts level if the limits allow it, otherwise at the nearest limit: with limits of
    // -90 and -10 it starts at -10. The lowest tilt must not be above the highest, as std::clamp
    // requires.
    dome.state.tilt = std::clamp(0.0, settings_.lowestTilt, settings_.highestTilt);
  }
}

void VirtualDome::receive(const decoder::Finding& finding, Time time) {
  // Comes first so that the old rates apply right up to the finding and reports due before it go
  // out before its event. Events below use now_ rather than `time`: a time that lies in the past
  // leaves now_ alone, and the event is stamped with the later of the two.
  advanceTo(time);
  switch (finding.kind) {
    case decoder::FindingKind::frame:
      carryOut(finding.frame, false, now_);
      return;
    case decoder::FindingKind::badChecksum:
      // A bad checksum whose bytes a valid frame took over in part is no frame of its own.
      if (settings_.checksum == ChecksumMode::lenient && finding.length == PelcoPFrame::size &&
          diagnoseChecksum(finding.frame).computedWithoutStartAndEnd()) {
        carryOut(finding.frame, true, now_);
      } else {
        ignore(IgnoredReason::badChecksum, finding, now_);
      }
      return;
    case decoder::FindingKind::pelcoD:
      ignore(IgnoredReason::pelcoD, finding, now_);
      return;
    case decoder::FindingKind::cutShort:
      ignore(IgnoredReason::cutShort, finding, now_);
      return;
    case decoder::FindingKind::looseBytes:
      ignore(IgnoredReason::looseBytes, finding, now_);
      return;
  }
}

void VirtualDome::advanceTo(Time time) {
  // Each pass goes to the earliest report due or, if none is left, to `time` itself. With a 1000
  // ms interval, a dome set moving at 0 and advanced to 2500 reports at 1000 and 2000, then moves
  // the last 500 ms silently. The interval must be above zero, or a moving dome would keep the
  // loop at the same moment.
  while (time > now_) {
    auto due = domes_.end();
    for (auto dome = domes_.begin(); dome != domes_.end(); ++dome) {
      // The strict comparison between domes lets the one with the lower address go first when two
      // reports fall due together.
      if (dome->nextStatus && *dome->nextStatus <= time &&
          (due == domes_.end() || *dome->nextStatus < *due->nextStatus)) {
        due = dome;
      }
    }
    if (due == domes_.end()) {
      moveAllTo(time);
      return;
    }
    const Time reportTime = *due->nextStatus;
    // Moves all domes, not just the one reporting, because they share now_.
    moveAllTo(reportTime);
    DomeEvent event;
    event.kind = DomeEventKind::position;
    event.time = reportTime;
    event.address = due->address;
    event.state = due->state;
    // The last report of a motion shows where the dome came to rest, at a limit.
    due->nextStatus =
        due->state.moving ? std::optional(reportTime + settings_.statusInterval) : std::nullopt;
    // Called after the next report is scheduled, so a sink that asks for nextStatusTime gets the
    // new one.
    sink_(event);
  }
}

std::optional<VirtualDome::Time> VirtualDome::nextStatusTime() const {
  std::optional<Time> next;
  for (const Dome& dome : domes_) {
    if (dome.nextStatus && (!next || *dome.nextStatus < *next)) {
      next = dome.nextStatus;
    }
  }
  return next;
}

void VirtualDome::carryOut(const PelcoPFrame& frame, bool checksumWithoutStartAndEnd, Time time) {
  const auto dome = std::find_if(domes_.begin(), domes_.end(), [&frame](const Dome& candidate) {
    return candidate.address == frame.address();
  });
  if (dome == domes_.end()) {
    ignoreFrame(IgnoredReason::otherAddress, frame, describeFrame(frame), time);
    return;
  }
  const FrameData data = frame.data();
  DomeEvent event;
  event.kind = DomeEventKind::command;
  event.time = time;
  event.address = dome->address;
  event.description = describeCommand(data);
  event.bytes.assign(frame.bytes.begin(), frame.bytes.end());
  event.length = PelcoPFrame::size;
  event.checksumWithoutStartAndEnd = checksumWithoutStartAndEnd;
  if ((data.data2 & bits::extendedCommandBit) != 0) {
    // A refused command returns before anything is counted or rescheduled: the dome keeps its
    // motion and its pending report, and the prepared event is dropped in favour of an ignored
    // one.
    if (const auto refused = carryOutExtended(*dome, data, event)) {
      ignoreFrame(*refused, frame, describeFrame(frame), time);
      return;
    }
  } else {
    carryOutMotion(*dome, data, event);
  }
  ++dome->commands[static_cast<std::size_t>(event.command)];
  if (checksumWithoutStartAndEnd) {
    ++withoutStartAndEnd_;
  }
  // Must run before the next report is scheduled, since `moving` still describes the rates from
  // before this command.
  updateMoving(*dome);
  // The interval starts again at each accepted command: with 1000 ms, a report due at 1000 moves
  // to 1900 when a command comes at 900. The command's own event carries the state in the
  // meantime.
  dome->nextStatus =
      dome->state.moving ? std::optional(time + settings_.statusInterval) : std::nullopt;
  event.state = dome->state;
  sink_(event);
}

// Every ordinary frame says which motions are held: the ones it leaves out stop.
void VirtualDome::carryOutMotion(Dome& dome, const FrameData& data, DomeEvent& event) {
  // The travel time must be above zero, as the lens rates are divided by it. At 4 s, zoom changes
  // by (30 - 1) / 4 = 7.25 per second, and focus and iris by 0.25.
  const double lensSeconds = std::chrono::duration<double>(settings_.lensTravelTime).count();
  DomeState& state = dome.state;
  // The direction bits decide whether the axis moves at all: a speed byte without its bit gives a
  // rate of 0.
  state.panRate = direction(data.data2, bits::panRight, bits::panLeft) * speedFor(data.data3, true);
  state.tiltRate =
      direction(data.data2, bits::tiltUp, bits::tiltDown) * speedFor(data.data4, false);
  state.zoomRate = direction(data.data2, bits::zoomTele, bits::zoomWide) *
                   (narrowestZoom - widestZoom) / lensSeconds;
  state.focusRate = direction(data.data1, bits::focusFar, bits::focusNear) / lensSeconds;
  state.irisRate = direction(data.data1, bits::irisOpen, bits::irisClose) / lensSeconds;
  event.command = motionKind(data);
}

// Returns why the dome does not carry the command out, if it does not.
std::optional<IgnoredReason> VirtualDome::carryOutExtended(Dome& dome, const FrameData& data,
                                                           DomeEvent& event) {
  // data4 holds a preset or an auxiliary number depending on the command; only presets read 0 as
  // 256, the auxiliary cases take the byte as it is.
  const int preset = presetNumber(data.data4);
  // Compares the whole byte, so a known command with any additional bit set falls to the default
  // case.
  switch (data.data2) {
    case bits::setPreset:
      event.command = CommandKind::setPreset;
      // Replaces an earlier preset of this number. The position is that of this very moment, even
      // in mid-motion, and leaves out focus and iris.
      dome.presets[preset] = dome.state.position();
      return std::nullopt;
    case bits::clearPreset:
      event.command = CommandKind::clearPreset;
      // Clearing a preset that was never set changes nothing but still counts as carried out.
      dome.presets.erase(preset);
      return std::nullopt;
    case bits::goToPreset: {
      event.command = CommandKind::goToPreset;
      const auto stored = dome.presets.find(preset);
      if (stored == dome.presets.end()) {
        // Returned before the motion is stopped, so a moving dome carries on.
        return IgnoredReason::unsetPreset;
      }
      // The dome arrives at once, without travelling. Rates left standing would carry it off the
      // preset again; with all of them at 0 no position report follows, and the command's event
      // shows the new position. Focus and iris stay where they are.
      stopEveryMotion(dome.state);
      dome.state.pan = stored->second.pan;
      dome.state.tilt = stored->second.tilt;
      dome.state.zoom = stored->second.zoom;
      return std::nullopt;
    }
    case bits::setAuxiliary:
      event.command = CommandKind::setAuxiliary;
      dome.auxiliariesOn.insert(data.data4);
      return std::nullopt;
    case bits::clearAuxiliary:
      event.command = CommandKind::clearAuxiliary;
      dome.auxiliariesOn.erase(data.data4);
      return std::nullopt;
    default:
      return IgnoredReason::unknownExtendedCommand;
  }
}

void VirtualDome::ignore(IgnoredReason reason, const decoder::Finding& finding, Time time) {
  DomeEvent event;
  event.kind = DomeEventKind::ignored;
  event.time = time;
  event.reason = reason;
  event.length = finding.length;
  // The kind says which member of the finding to read. Only the kinds that hold a whole frame give
  // an address; for the others it stays empty.
  switch (finding.kind) {
    case decoder::FindingKind::frame:
    case decoder::FindingKind::badChecksum:
      event.address = finding.frame.address();
      event.bytes.assign(finding.frame.bytes.begin(), finding.frame.bytes.end());
      event.checksumWithoutStartAndEnd =
          diagnoseChecksum(finding.frame).computedWithoutStartAndEnd();
      event.description = decoder::describeFinding(finding);
      break;
    case decoder::FindingKind::pelcoD:
      event.address = finding.pelcoD.address();
      event.bytes.assign(finding.pelcoD.bytes.begin(), finding.pelcoD.bytes.end());
      event.description = decoder::describeFinding(finding);
      break;
    case decoder::FindingKind::cutShort:
      event.bytes.assign(finding.excerpt.view().begin(), finding.excerpt.view().end());
      event.description = "frame cut short, " + std::to_string(finding.length) + " of " +
                          std::to_string(PelcoPFrame::size) +
                          " bytes: " + formatHexBytes(finding.excerpt.view());
      break;
    case decoder::FindingKind::looseBytes:
      event.bytes.assign(finding.excerpt.view().begin(), finding.excerpt.view().end());
      event.description = decoder::describeFinding(finding);
      break;
  }
  ++ignored_[static_cast<std::size_t>(reason)];
  sink_(event);
}

// For frames that reached carryOut but were not carried out, because of their address or their
// extended command; what receive turns away goes through `ignore` instead.
void VirtualDome::ignoreFrame(IgnoredReason reason, const PelcoPFrame& frame,
                              std::string description, Time time) {
  DomeEvent event;
  event.kind = DomeEventKind::ignored;
  event.time = time;
  event.reason = reason;
  event.address = frame.address();
  event.bytes.assign(frame.bytes.begin(), frame.bytes.end());
  event.length = PelcoPFrame::size;
  // A frame gets this far with a checksum that matches or, in lenient mode, with one computed
  // without STX and ETX, so a mismatch can only mean the latter.
  event.checksumWithoutStartAndEnd = !diagnoseChecksum(frame).matches();
  event.description = std::move(description);
  // Counted before the sink is called, so a sink that reads ignored() finds this frame included.
  ++ignored_[static_cast<std::size_t>(reason)];
  sink_(event);
}

void VirtualDome::moveAllTo(Time time) {
  // Has to be taken before now_ is overwritten. Rates are constant between commands, so one long
  // step ends where several short ones would, apart from rounding.
  const double seconds = std::chrono::duration<double>(time - now_).count();
  now_ = time;
  for (Dome& dome : domes_) {
    DomeState& state = dome.state;
    // Pan wraps where the other axes stop: 350 degrees at 20 per second is at 10 after one second,
    // while a tilt of -5 rising at 10 per second is held at a limit of 0.
    state.pan = wrapPan(state.pan + state.panRate * seconds);
    state.tilt = std::clamp(state.tilt + state.tiltRate * seconds, settings_.lowestTilt,
                            settings_.highestTilt);
    state.zoom = std::clamp(state.zoom + state.zoomRate * seconds, widestZoom, narrowestZoom);
    state.focus = std::clamp(state.focus + state.focusRate * seconds, 0.0, 1.0);
    state.iris = std::clamp(state.iris + state.irisRate * seconds, 0.0, 1.0);
    // At a limit the rate stays set but `moving` turns false. nextStatus is left alone here, which
    // is what lets the final report still go out.
    updateMoving(dome);
  }
}

void VirtualDome::updateMoving(Dome& dome) const {
  DomeState& state = dome.state;
  // Pan has no limit to come to rest at, so any pan rate counts as moving; the other axes count
  // only until they reach the end of their range.
  state.moving = state.panRate != 0.0 ||
                 changes(state.tilt, state.tiltRate, settings_.lowestTilt, settings_.highestTilt) ||
                 changes(state.zoom, state.zoomRate, widestZoom, narrowestZoom) ||
                 changes(state.focus, state.focusRate, 0.0, 1.0) ||
                 changes(state.iris, state.irisRate, 0.0, 1.0);
}

// The speed byte scales the top speed; pan speed 0x40 and above is turbo. Bytes above the top
// speed that are not turbo count as the top speed.
double VirtualDome::speedFor(std::uint8_t speedByte, bool pan) const {
  // Turbo exists for pan only; a tilt byte this high is capped at the top speed below.
  if (pan && speedByte >= bits::turboPanSpeed) {
    return settings_.topSpeed * turboFactor;
  }
  // With a top speed of 100 degrees per second, byte 32 gives 100 * 32 / 63, about 50.8.
  // Multiplying by the double first keeps the division from being done in integers.
  return settings_.topSpeed * std::min(speedByte, bits::topSpeed) / bits::topSpeed;
}

}  // namespace pelcop::tool
