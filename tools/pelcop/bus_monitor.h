#ifndef PELCOP_TOOLS_PELCOP_BUS_MONITOR_H
#define PELCOP_TOOLS_PELCOP_BUS_MONITOR_H

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoder/stream_decoder.h"
#include "protocol/frame.h"
#include "tools/pelcop/arrival_times.h"

namespace pelcop::tool {

// Advice on what goes wrong in the field, given on the finding it concerns or on its own.
enum class HintKind {
  checksumWithoutStartAndEnd,  // the sender leaves STX and ETX out of its checksum
  pelcoD,                      // a Pelco-D frame: the host or the dome is set to Pelco-D
  pauseInFrame,                // a silence inside a frame: two talkers, or a buffering converter
  mostlyNotFrames,             // most bytes in no frame: the rate, or A and B swapped
  idle,                        // no byte for a while
  motionWithoutStop            // an address moving for long with no stop
};

struct Hint {
  HintKind kind = HintKind::idle;
  std::string text;
};

// One finding of the decoder as the monitor reports it. Offsets count from the start of the run;
// times are those of the finding's last byte, and absent when the bytes come without times.
struct MonitorFinding {
  decoder::Finding finding;
  std::string text;  // decode's words, but for a frame a silence cut short
  std::optional<Instant> time;
  std::optional<std::chrono::microseconds> gap;  // since the previous finding's last byte
  std::vector<Hint> hints;
};

// The copies of a frame that followed the one shown, once the series has ended.
struct RepeatedFrame {
  PelcoPFrame frame;
  std::string text;
  std::uint64_t repeats = 0;  // copies after the one shown
  std::uint64_t lastOffset = 0;
  std::optional<Instant> time;                        // of the last copy
  std::optional<std::chrono::microseconds> gap;       // before the last copy
  std::optional<std::chrono::microseconds> duration;  // from the frame shown to the last copy
};

// A hint about the line rather than one finding.
struct LineHint {
  Hint hint;
  std::optional<std::uint8_t> address;  // motionWithoutStop
  std::uint64_t offset = 0;             // bytes received when it was given
  std::optional<Instant> time;
};

// What one address did during the run.
struct AddressTally {
  std::uint64_t frames = 0;
  std::uint64_t badChecksums = 0;
  std::uint64_t pelcoDFrames = 0;
  std::optional<FrameData> lastCommand;  // of the last valid frame
  std::uint64_t lastOffset = 0;
  std::optional<Instant> lastTime;
};

enum class RunEnd { sourceEnded, signal, duration };

struct MonitorSummary {
  RunEnd end = RunEnd::sourceEnded;
  int signal = 0;  // RunEnd::signal
  std::optional<Instant> time;
  std::optional<std::chrono::microseconds> duration;  // since the start
  std::uint64_t bytes = 0;
  std::uint64_t frames = 0;
  std::uint64_t badChecksums = 0;
  std::uint64_t pelcoDFrames = 0;
  std::uint64_t framesCutShort = 0;
  std::uint64_t bytesInNoFrame = 0;  // loose bytes and frames cut short
  std::uint64_t hints = 0;
  // Indexed by address; at most 256 entries, whatever the run's length.
  const std::array<AddressTally, 256>* addresses = nullptr;
};

// Where the monitor's events go, in the order the bytes behind them came.
class MonitorSink {
 public:
  MonitorSink() = default;
  virtual ~MonitorSink() = default;
  MonitorSink(const MonitorSink&) = delete;
  MonitorSink& operator=(const MonitorSink&) = delete;
  MonitorSink(MonitorSink&&) = delete;
  MonitorSink& operator=(MonitorSink&&) = delete;

  virtual void finding(const MonitorFinding& finding) = 0;
  virtual void repeated(const RepeatedFrame& repeated) = 0;
  virtual void lineHint(const LineHint& hint) = 0;
  virtual void summary(const MonitorSummary& summary) = 0;
};

struct MonitorSettings {
  // How long a byte takes on the line; zero where it has no rate (a network, a file), which
  // leaves out the check for pauses inside frames.
  std::chrono::microseconds characterTime{};
  std::chrono::milliseconds idleWarning{10'000};    // zero: never
  std::chrono::milliseconds motionWarning{30'000};  // zero: never
  bool collapseRepeats = true;
};

// Watches the bytes of a Pelco-P line: decodes them, times them, collapses repeated frames, gives
// hints and counts what each address got. It does no I/O and reads no clock: bytes come with the
// time they were read, and tick() tells it the time when nothing comes, so that silences end
// repeat series and raise warnings. Without times (a capture replayed) the same frames and
// problems come out, without the hints that need times. Memory stays bounded.
class BusMonitor {
 public:
  // A second without a byte ends a series of repeated frames and settles a frame left open.
  static constexpr std::chrono::milliseconds silence{1000};
  // Bytes per share checked for traffic that is mostly not frames.
  static constexpr std::uint64_t shareWindow = 256;

  BusMonitor(const MonitorSettings& settings, MonitorSink& sink);

  // The run starts: `now` is none when the bytes will come without times.
  void start(std::optional<Instant> now);

  // Bytes read at `arrival`, or without a time.
  void receive(std::span<const std::uint8_t> bytes, std::optional<Instant> arrival);

  // Time passes without bytes.
  void tick(Instant now);

  // When tick() next has something to do; none when only bytes can change anything.
  std::optional<Instant> nextDeadline() const;

  // The run ends: what is still open comes out, then the summary.
  void finish(std::optional<Instant> now, RunEnd end, int signal = 0);

  // True once any byte was in no valid frame.
  bool problemFound() const noexcept { return problemFound_; }

 private:
  struct Series {
    PelcoPFrame frame;
    std::uint64_t repeats = 0;
    std::uint64_t lastOffset = 0;
    std::optional<Instant> firstTime;
    std::optional<Instant> lastTime;
    std::optional<std::chrono::microseconds> lastGap;
  };
  struct Motion {
    std::optional<Instant> since;
    FrameData command;
    bool warned = false;
  };

  void onFinding(decoder::Finding finding);
  std::vector<Hint> hintsFor(const decoder::Finding& finding) const;
  void count(const decoder::Finding& finding, std::optional<Instant> time);
  void followMotion(const PelcoPFrame& frame, std::optional<Instant> time);
  bool extendsSeries(const decoder::Finding& finding, const std::vector<Hint>& hints) const;
  void endSeries();
  void settleOpenBytes();
  void closeShareWindows(std::uint64_t decidedUntil);
  void checkShare(std::uint64_t windowBytes);
  void giveLineHint(const LineHint& hint);

  MonitorSettings settings_;
  MonitorSink& sink_;
  decoder::StreamDecoder decoder_;
  ArrivalTimes arrivals_;

  std::optional<Instant> startTime_;
  std::optional<Instant> lastByteTime_;
  std::optional<Instant> lastFindingTime_;
  std::uint64_t bytes_ = 0;
  std::uint64_t decoderStart_ = 0;  // the decoder starts anew after a silence settles it
  std::uint64_t findingsEnd_ = 0;   // every byte before this offset is in a finding reported
  bool settlingAfterSilence_ = false;
  bool idleWarned_ = false;
  bool problemFound_ = false;

  std::optional<Series> series_;
  std::array<Motion, 256> motions_{};
  std::array<AddressTally, 256> addresses_{};
  MonitorSummary totals_;

  std::uint64_t windowStart_ = 0;
  std::uint64_t framedInWindow_ = 0;
  std::uint64_t framedInNextWindow_ = 0;
  bool mostlyNotFramesHinted_ = false;
};

}  // namespace pelcop::tool

#endif
