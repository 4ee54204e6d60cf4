/*
 * Turns the bytes of a line into reports for a sink: findings, repeated frames, line hints and a
 * closing summary. Bytes given to receive go through the decoder, which calls back onFinding; that
 * dates a finding where times are known, tallies it, and either extends the current series or
 * reports it. tick handles what depends on time passing, and nextDeadline tells when it next has
 * something to do. start comes first, then receive and tick in time order, and finish last. Stream
 * offsets tie the decoder, the arrival times and the share windows together.
 */
#include "tools/pelcop/bus_monitor.h"

#include <algorithm>
#include <utility>

#include "protocol/frame_meaning.h"
#include "protocol/hex_text.h"

namespace pelcop::tool {
namespace {

using decoder::Finding;
using decoder::FindingKind;
using std::chrono::microseconds;

// A pause longer than this many character times inside a frame means the frame was broken.
constexpr int pauseCharacters = 3;
// A share checked at a silence or at the end needs this many bytes to say anything.
constexpr std::uint64_t smallestShare = 2 * PelcoPFrame::size;

// These bits belong to data1 and the motion bits below to data2, so each mask fits only its own
// byte.
constexpr std::uint8_t lensBits =
    bits::focusFar | bits::focusNear | bits::irisOpen | bits::irisClose;
constexpr std::uint8_t motionBits = bits::panRight | bits::panLeft | bits::tiltUp | bits::tiltDown |
                                    bits::zoomTele | bits::zoomWide;

bool isExtended(const FrameData& data) noexcept {
  return (data.data2 & bits::extendedCommandBit) != 0;
}

// Focus and iris count as motion along with pan, tilt and zoom. Extended commands are ruled out
// first, since their data2 is not read as directions.
bool commandsMotion(const FrameData& data) noexcept {
  return !isExtended(data) && ((data.data1 & lensBits) != 0 || (data.data2 & motionBits) != 0);
}

std::string millisecondsText(microseconds duration) {
  // Cuts to a tenth without rounding: 12390 microseconds become 123 tenths and read "12.3 ms".
  const auto tenths = duration.count() / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

std::string secondsText(std::chrono::milliseconds duration) {
  return std::to_string(duration.count() / 1000) + " s";
}

template <typename Duration>
microseconds inMicroseconds(Duration duration) {
  return std::chrono::duration_cast<microseconds>(duration);
}

}  // namespace

BusMonitor::BusMonitor(const MonitorSettings& settings, MonitorSink& sink)
    : settings_(settings),
      sink_(sink),
      decoder_([this](const Finding& finding) { onFinding(finding); }),
      arrivals_(settings.characterTime) {
  // The summary reaches the tallies through this pointer, and the decoder's callback holds `this`,
  // so a monitor must stay where it was constructed.
  totals_.addresses = &addresses_;
}

// Without a time, tick and nextDeadline do nothing and findings carry no time.
void BusMonitor::start(std::optional<Instant> now) {
  startTime_ = now;
}

void BusMonitor::receive(std::span<const std::uint8_t> bytes, std::optional<Instant> arrival) {
  if (bytes.empty()) {
    return;
  }
  if (arrival) {
    // A silence that ended with these bytes has its effects before them.
    tick(*arrival);
    // Recorded before the decoder is fed, since onFinding looks up the times of these bytes.
    // bytes_ is not yet advanced and so is the offset of the first one.
    arrivals_.add(bytes_, bytes.size(), *arrival);
    lastByteTime_ = arrival;
    idleWarned_ = false;
  }
  bytes_ += bytes.size();
  totals_.bytes = bytes_;
  decoder_.feed(bytes);
  // A frame that starts before a window's end is found once seven more bytes are in.
  if (bytes_ >= PelcoPFrame::size - 1) {
    closeShareWindows(bytes_ - (PelcoPFrame::size - 1));
  }
}

void BusMonitor::tick(Instant now) {
  if (!startTime_) {
    return;
  }
  // findingsEnd_ behind bytes_ means that some bytes received are not yet part of a finding.
  if (lastByteTime_ && now - *lastByteTime_ >= silence && findingsEnd_ < bytes_) {
    settleOpenBytes();
  }
  if (series_ && series_->lastTime && now - *series_->lastTime >= silence) {
    endSeries();
  }
  // Before the first byte, the silence is measured from the start of the run.
  const Instant quietSince = lastByteTime_.value_or(*startTime_);
  if (settings_.idleWarning.count() > 0 && !idleWarned_ &&
      now - quietSince >= settings_.idleWarning) {
    idleWarned_ = true;
    giveLineHint({{HintKind::idle, "no byte for " + secondsText(settings_.idleWarning) +
                                       ": is the host sending, and is the line connected here?"},
                  std::nullopt,
                  bytes_,
                  now});
  }
  if (settings_.motionWarning.count() == 0) {
    return;
  }
  for (std::size_t address = 0; address < motions_.size(); ++address) {
    Motion& motion = motions_[address];
    // The warned flag limits this to one warning per move; followMotion clears it when a move ends
    // or a new one begins.
    if (motion.since && !motion.warned && now - *motion.since >= settings_.motionWarning) {
      motion.warned = true;
      giveLineHint({{HintKind::motionWithoutStop,
                     "address " + std::to_string(address) + " has been moving for " +
                         secondsText(settings_.motionWarning) +
                         " with no stop: " + describeCommand(motion.command)},
                    static_cast<std::uint8_t>(address),
                    bytes_,
                    now});
    }
  }
}

// Repeats the conditions of tick without acting on them, and returns the earliest time at which
// one comes due. A timed condition added to or changed in tick must be matched here, or the
// wake-up comes late or for nothing.
std::optional<Instant> BusMonitor::nextDeadline() const {
  if (!startTime_) {
    return std::nullopt;
  }
  std::optional<Instant> next;
  const auto consider = [&next](Instant candidate) {
    next = next ? std::min(*next, candidate) : candidate;
  };
  if (lastByteTime_ && findingsEnd_ < bytes_) {
    consider(*lastByteTime_ + silence);
  }
  if (series_ && series_->lastTime) {
    consider(*series_->lastTime + silence);
  }
  if (settings_.idleWarning.count() > 0 && !idleWarned_) {
    consider(lastByteTime_.value_or(*startTime_) + settings_.idleWarning);
  }
  if (settings_.motionWarning.count() > 0) {
    for (const Motion& motion : motions_) {
      if (motion.since && !motion.warned) {
        consider(*motion.since + settings_.motionWarning);
      }
    }
  }
  return next;
}

void BusMonitor::finish(std::optional<Instant> now, RunEnd end, int signal) {
  // The last findings come out during this call and still need the old decoderStart_, which
  // therefore moves only afterwards.
  decoder_.finish();
  decoderStart_ = bytes_;
  closeShareWindows(bytes_);
  // The rest of an unfinished window is judged by its own size, unless it is too short to mean
  // anything.
  if (bytes_ - windowStart_ >= smallestShare) {
    checkShare(bytes_ - windowStart_);
  }
  // Hands over the repeats still held back, so that they reach the sink before the summary.
  endSeries();
  totals_.end = end;
  totals_.signal = signal;
  totals_.time = now;
  if (now && startTime_) {
    totals_.duration = inMicroseconds(*now - *startTime_);
  }
  sink_.summary(totals_);
}

void BusMonitor::onFinding(Finding finding) {
  // The decoder counts from its last restart; adding decoderStart_ turns that into an offset in
  // the whole stream.
  finding.offset += decoderStart_;
  // Windows that end at or before this finding are closed first, so that its bytes are credited to
  // the window it starts in.
  closeShareWindows(finding.offset);
  if (finding.kind == FindingKind::frame || finding.kind == FindingKind::pelcoD) {
    // A frame across a window's end is split between both windows. If windows were 100 bytes long,
    // an 8-byte frame at offset 96 would give 4 bytes to this one and 4 to the next. Frames with a
    // bad checksum add nothing to the share.
    const std::uint64_t windowEnd = windowStart_ + shareWindow;
    const std::uint64_t from = std::max(finding.offset, windowStart_);
    const std::uint64_t inWindow =
        from < windowEnd ? std::min(finding.offset + finding.length, windowEnd) - from : 0;
    framedInWindow_ += inWindow;
    framedInNextWindow_ += finding.length - inWindow;
  }
  findingsEnd_ = finding.offset + finding.length;

  std::optional<Instant> time;
  if (startTime_) {
    time = arrivals_.timeOf(finding.offset + finding.length - 1);
  }
  std::optional<microseconds> gap;
  if (time && lastFindingTime_) {
    gap = inMicroseconds(*time - *lastFindingTime_);
  }
  lastFindingTime_ = time;
  std::vector<Hint> hints = hintsFor(finding);
  count(finding, time);
  problemFound_ = problemFound_ || finding.isProblem();
  if (finding.kind == FindingKind::frame) {
    followMotion(finding.frame, time);
  }

  // A repeat is only noted here and reported when the series ends, but it has already been counted
  // and its motion followed.
  if (extendsSeries(finding, hints)) {
    ++series_->repeats;
    series_->lastOffset = finding.offset;
    series_->lastTime = time;
    series_->lastGap = gap;
    return;
  }
  // The repeats of the previous frame must reach the sink before the finding that ends them.
  endSeries();
  std::string text = decoder::describeFinding(finding);
  if (finding.kind == FindingKind::cutShort && settlingAfterSilence_) {
    text = "frame cut short by a silence, " + std::to_string(finding.length) + " of " +
           std::to_string(PelcoPFrame::size) + " bytes: " + formatHexBytes(finding.excerpt.view());
  }
  // Counted before the hints are moved into the report below.
  totals_.hints += hints.size();
  sink_.finding({finding, std::move(text), time, gap, std::move(hints)});
  if (finding.kind == FindingKind::frame && settings_.collapseRepeats) {
    // The series starts with no repeats because its first frame has just been reported in full.
    series_ = Series{finding.frame, 0, finding.offset, time, time, std::nullopt};
  }
}

std::vector<Hint> BusMonitor::hintsFor(const Finding& finding) const {
  std::vector<Hint> hints;
  if (finding.kind == FindingKind::badChecksum &&
      diagnoseChecksum(finding.frame).computedWithoutStartAndEnd()) {
    hints.push_back({HintKind::checksumWithoutStartAndEnd,
                     "the sender leaves STX and ETX out of its checksum"});
  }
  if (finding.kind == FindingKind::pelcoD) {
    hints.push_back(
        {HintKind::pelcoD, "the host, or another one on the line, is set to Pelco-D, not Pelco-P"});
  }
  if (startTime_ && finding.kind != FindingKind::looseBytes &&
      finding.length <= PelcoPFrame::size) {
    // At 1000 microseconds per character the threshold is 3000. A character time of zero makes
    // pauseWithin return none, so no hint follows.
    const auto threshold = settings_.characterTime * pauseCharacters;
    if (const auto pause = arrivals_.pauseWithin(finding.offset, finding.length, threshold)) {
      hints.push_back({HintKind::pauseInFrame,
                       "a pause of " + millisecondsText(pause->length) + " after byte " +
                           std::to_string(pause->bytesBefore) + " of " +
                           std::to_string(finding.length) +
                           " broke the frame: two talkers on the line, or a converter that "
                           "buffers"});
    }
  }
  return hints;
}

void BusMonitor::count(const Finding& finding, std::optional<Instant> time) {
  switch (finding.kind) {
    case FindingKind::frame: {
      ++totals_.frames;
      AddressTally& tally = addresses_[finding.frame.address()];
      ++tally.frames;
      tally.lastCommand = finding.frame.data();
      tally.lastOffset = finding.offset;
      tally.lastTime = time;
      break;
    }
    case FindingKind::badChecksum:
      ++totals_.badChecksums;
      ++addresses_[finding.frame.address()].badChecksums;
      break;
    case FindingKind::pelcoD:
      ++totals_.pelcoDFrames;
      ++addresses_[finding.pelcoD.address()].pelcoDFrames;
      break;
    case FindingKind::cutShort:
      ++totals_.framesCutShort;
      totals_.bytesInNoFrame += finding.length;
      break;
    case FindingKind::looseBytes:
      totals_.bytesInNoFrame += finding.length;
      break;
  }
}

// A dome keeps moving until a frame without motion bits stops it; a preset call also ends the
// move, since the dome goes there and stays.
void BusMonitor::followMotion(const PelcoPFrame& frame, std::optional<Instant> time) {
  if (!time) {
    return;
  }
  Motion& motion = motions_[frame.address()];
  const FrameData data = frame.data();
  if (commandsMotion(data)) {
    // Further motion frames leave the start time alone, so a host that keeps resending or changes
    // direction does not put off the warning. Only the command named in it is updated.
    if (!motion.since) {
      motion.since = time;
      motion.warned = false;
    }
    motion.command = data;
  } else if (!isExtended(data) || data.data2 == bits::goToPreset) {
    // Extended commands other than a preset call do not get here and leave the move running.
    motion.since.reset();
    motion.warned = false;
  }
}

bool BusMonitor::extendsSeries(const Finding& finding, const std::vector<Hint>& hints) const {
  // A frame that carries a hint is never folded into the series, or its hint would be lost.
  return series_ && finding.kind == FindingKind::frame && hints.empty() &&
         finding.frame == series_->frame;
}

void BusMonitor::endSeries() {
  if (!series_) {
    return;
  }
  const Series series = *series_;
  series_.reset();
  // A frame without repeats was already reported in full by onFinding.
  if (series.repeats == 0) {
    return;
  }
  RepeatedFrame repeated;
  repeated.frame = series.frame;
  repeated.text = describeFrame(series.frame);
  repeated.repeats = series.repeats;
  repeated.lastOffset = series.lastOffset;
  repeated.time = series.lastTime;
  repeated.gap = series.lastGap;
  if (series.firstTime && series.lastTime) {
    // Measured from the first frame, which is not among the repeats: five frames 100 ms apart give
    // 4 repeats and 400 ms.
    repeated.duration = inMicroseconds(*series.lastTime - *series.firstTime);
  }
  sink_.repeated(repeated);
}

// After a second of silence the bytes still open are what they are: a frame cut short, loose
// bytes or a bad checksum. The decoder starts anew for what comes next.
void BusMonitor::settleOpenBytes() {
  // The flag is set only around this call, during which onFinding words a cut-short frame as
  // broken by a silence.
  settlingAfterSilence_ = true;
  decoder_.finish();
  settlingAfterSilence_ = false;
  decoderStart_ = bytes_;
  closeShareWindows(bytes_);
  if (bytes_ - windowStart_ >= smallestShare) {
    checkShare(bytes_ - windowStart_);
  }
  // Windows start afresh after the silence, so bytes from before it do not weigh on the next
  // share.
  windowStart_ = bytes_;
  framedInWindow_ = 0;
  framedInNextWindow_ = 0;
}

// Checks each whole window that ends before `decidedUntil`, where every frame that starts in it
// has been found.
void BusMonitor::closeShareWindows(std::uint64_t decidedUntil) {
  while (windowStart_ + shareWindow <= decidedUntil) {
    checkShare(shareWindow);
    windowStart_ += shareWindow;
    // The bytes of a frame that ran over the window's end become the starting count of the next
    // window.
    framedInWindow_ = framedInNextWindow_;
    framedInNextWindow_ = 0;
  }
}

void BusMonitor::checkShare(std::uint64_t windowBytes) {
  // Exactly half is enough: 8 framed bytes of 16 give 16 < 16, which is false, so there is no
  // hint.
  const bool mostlyNotFrames = framedInWindow_ * 2 < windowBytes;
  if (mostlyNotFrames && !mostlyNotFramesHinted_) {
    giveLineHint({{HintKind::mostlyNotFrames,
                   "most of " + std::to_string(windowBytes) +
                       " bytes are in no frame: check the rate, and that A and B are not "
                       "swapped"},
                  std::nullopt,
                  windowStart_ + windowBytes,
                  lastByteTime_});
  }
  // Remembers the last verdict, so a run of bad windows gives one hint and a good window allows
  // the next.
  mostlyNotFramesHinted_ = mostlyNotFrames;
}

void BusMonitor::giveLineHint(const LineHint& hint) {
  // Ending the series keeps the sink's reports in order. The same frame coming again is then
  // reported in full and starts a new series.
  endSeries();
  ++totals_.hints;
  sink_.lineHint(hint);
}

}  // namespace pelcop::tool
