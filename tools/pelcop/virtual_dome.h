#ifndef PELCOP_TOOLS_PELCOP_VIRTUAL_DOME_H
#define PELCOP_TOOLS_PELCOP_VIRTUAL_DOME_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/stream_decoder.h"
#include "protocol/frame.h"

namespace pelcop::tool {

enum class ChecksumMode {
  strict,  // only the checksum over all seven bytes
  lenient  // also the one computed without STX and ETX, flagged on each frame
};

// What an accepted frame told a dome, for counting. An ordinary command with pan or tilt bits is a
// move whatever lens bits it also holds; one with lens bits alone counts under the first of zoom,
// focus and iris that it holds; one with no motion bits at all is a stop.
enum class CommandKind {
  stop,
  move,
  zoom,
  focus,
  iris,
  setPreset,
  clearPreset,
  goToPreset,
  setAuxiliary,
  clearAuxiliary
};
inline constexpr std::size_t commandKindCount = 10;

// Why the dome did nothing with what came in.
enum class IgnoredReason {
  otherAddress,            // a valid frame for an address this dome does not answer to
  badChecksum,             // a frame whose checksum does not hold (in lenient mode, not even
                           // without STX and ETX)
  pelcoD,                  // a Pelco-D frame
  cutShort,                // the start of a frame that a pause on the line cut off
  looseBytes,              // bytes in no frame
  unknownExtendedCommand,  // an extended command this dome does not carry out
  unsetPreset              // go to a preset that was never set, or that was cleared
};
inline constexpr std::size_t ignoredReasonCount = 7;

// "move", "set_preset": the names the summary counts under.
std::string_view commandKindName(CommandKind kind) noexcept;
std::string_view ignoredReasonName(IgnoredReason reason) noexcept;
// "not this dome's address": the reason in words.
std::string_view ignoredReasonText(IgnoredReason reason) noexcept;

inline constexpr double widestZoom = 1.0;
inline constexpr double narrowestZoom = 30.0;

struct DomeSettings {
  std::set<std::uint8_t> addresses{0};
  double topSpeed = 100.0;  // degrees per second at speed byte 63; turbo pans twice as fast
  double lowestTilt = -90.0;
  double highestTilt = 0.0;
  std::chrono::milliseconds statusInterval{1000};
  ChecksumMode checksum = ChecksumMode::strict;
  // Zoom, focus and iris each cross their whole range in this time while their bit is held.
  std::chrono::milliseconds lensTravelTime{4000};
};

// Where a preset points the dome: pan, tilt and zoom.
struct DomePosition {
  double pan = 0.0;
  double tilt = 0.0;
  double zoom = widestZoom;

  friend bool operator==(const DomePosition&, const DomePosition&) = default;
};

// Where a dome is and how it moves. Pan runs from 0 up to 360 degrees, growing to the right and
// wrapping; tilt grows upwards within the settings' limits; zoom is the magnification, from
// widestZoom to narrowestZoom; focus runs from 0 (nearest) to 1 (farthest) and iris from 0
// (closed) to 1 (open). Each rate is per second, positive towards right, up, tele, far and open.
struct DomeState {
  double pan = 0.0;
  double tilt = 0.0;
  double zoom = widestZoom;
  double focus = 0.5;
  double iris = 0.5;
  double panRate = 0.0;
  double tiltRate = 0.0;
  double zoomRate = 0.0;
  double focusRate = 0.0;
  double irisRate = 0.0;
  bool moving = false;  // some rate still changes a position, none held at its limit

  DomePosition position() const noexcept { return {pan, tilt, zoom}; }
};

// One dome: an address the virtual dome answers to, with what it has been told so far.
struct Dome {
  std::uint8_t address = 0;
  DomeState state;
  std::map<int, DomePosition> presets;  // by number, 1 to 256
  std::set<int> auxiliariesOn;
  std::array<std::uint64_t, commandKindCount> commands{};
  std::optional<std::chrono::steady_clock::time_point> nextStatus;
};

enum class DomeEventKind {
  command,   // a frame was carried out
  ignored,   // something came in that no dome carried out
  position,  // where a moving dome has got to
};

// What the dome did at one moment, for the output.
struct DomeEvent {
  DomeEventKind kind = DomeEventKind::command;
  std::chrono::steady_clock::time_point time;
  std::optional<std::uint8_t> address;  // the dome's, or the ignored frame's
  CommandKind command = CommandKind::stop;
  IgnoredReason reason = IgnoredReason::otherAddress;
  std::string description;          // the command or what was ignored, in words
  std::vector<std::uint8_t> bytes;  // the frame, or the first bytes of what was ignored
  std::uint64_t length = 0;         // bytes on the line
  bool checksumWithoutStartAndEnd = false;
  DomeState state;  // command and position: the dome's state after it
};

// The state machine of one or more domes on a Pelco-P line. It is given what the decoder found on
// the line with the time it came, and told when time passes; between the two it moves each dome
// at the rates its commands set, and reports each command, each thing it ignored and, every status
// interval while a dome moves, where it has got to. Time only comes from outside, so a test drives
// it through any sequence of timed frames without waiting.
class VirtualDome {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Sink = std::function<void(const DomeEvent&)>;

  VirtualDome(DomeSettings settings, Time start, Sink sink);

  // Brings the domes up to `time`, then acts on the finding.
  void receive(const decoder::Finding& finding, Time time);

  // Moves the domes on to `time`, reporting each status interval that passes on the way. A time
  // before the last one given changes nothing.
  void advanceTo(Time time);

  // When the next position report falls due; nothing while no dome moves.
  std::optional<Time> nextStatusTime() const;

  const std::vector<Dome>& domes() const noexcept { return domes_; }
  const std::array<std::uint64_t, ignoredReasonCount>& ignored() const noexcept { return ignored_; }
  // Frames taken in lenient mode whose checksum left out STX and ETX.
  std::uint64_t checksumsWithoutStartAndEnd() const noexcept { return withoutStartAndEnd_; }

 private:
  void carryOut(const PelcoPFrame& frame, bool checksumWithoutStartAndEnd, Time time);
  void carryOutMotion(Dome& dome, const FrameData& data, DomeEvent& event);
  std::optional<IgnoredReason> carryOutExtended(Dome& dome, const FrameData& data,
                                                DomeEvent& event);
  void ignore(IgnoredReason reason, const decoder::Finding& finding, Time time);
  void ignoreFrame(IgnoredReason reason, const PelcoPFrame& frame, std::string description,
                   Time time);
  void moveAllTo(Time time);
  void updateMoving(Dome& dome) const;
  double speedFor(std::uint8_t speedByte, bool pan) const;

  DomeSettings settings_;
  Time now_;
  Sink sink_;
  std::vector<Dome> domes_;
  std::array<std::uint64_t, ignoredReasonCount> ignored_{};
  std::uint64_t withoutStartAndEnd_ = 0;
};

}  // namespace pelcop::tool

#endif
