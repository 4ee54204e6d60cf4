#include "tools/pelcop/monitor_report.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "protocol/frame_meaning.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/time_text.h"

namespace pelcop::tool {
namespace {

using decoder::Finding;
using decoder::FindingKind;
using Json = nlohmann::ordered_json;
using std::chrono::microseconds;

constexpr std::size_t gapColumnWidth = 9;

std::uint64_t roundedMilliseconds(microseconds duration) {
  return static_cast<std::uint64_t>((std::max<microseconds::rep>(duration.count(), 0) + 500) /
                                    1000);
}

// "2.500": seconds to the millisecond.
std::string secondsText(microseconds duration) {
  const std::uint64_t milliseconds = roundedMilliseconds(duration);
  std::string fraction = std::to_string(milliseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(milliseconds / 1000) + "." + fraction;
}

double secondsNumber(microseconds duration) {
  return static_cast<double>(roundedMilliseconds(duration)) / 1000.0;
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string_view signalName(int signal) {
  switch (signal) {
    case 1:
      return "SIGHUP";
    case 2:
      return "SIGINT";
    case 15:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

std::string_view hintKey(HintKind kind) {
  switch (kind) {
    case HintKind::checksumWithoutStartAndEnd:
      return "checksum_without_stx_etx";
    case HintKind::pelcoD:
      return "pelco_d";
    case HintKind::pauseInFrame:
      return "pause_in_frame";
    case HintKind::mostlyNotFrames:
      return "mostly_not_frames";
    case HintKind::idle:
      return "idle";
    case HintKind::motionWithoutStop:
      return "motion_without_stop";
  }
  return "hint";
}

std::string_view problemKey(FindingKind kind) {
  switch (kind) {
    case FindingKind::badChecksum:
      return "bad_checksum";
    case FindingKind::looseBytes:
      return "loose_bytes";
    case FindingKind::cutShort:
      return "cut_short";
    case FindingKind::pelcoD:
      return "pelco_d";
    case FindingKind::frame:
      break;
  }
  return "frame";
}

std::span<const std::uint8_t> bytesOf(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::frame:
    case FindingKind::badChecksum:
      return finding.frame.bytes;
    case FindingKind::pelcoD:
      return finding.pelcoD.bytes;
    case FindingKind::looseBytes:
    case FindingKind::cutShort:
      break;
  }
  return finding.excerpt.view();
}

std::optional<std::uint8_t> addressOf(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::frame:
    case FindingKind::badChecksum:
      return finding.frame.address();
    case FindingKind::pelcoD:
      return finding.pelcoD.address();
    case FindingKind::looseBytes:
    case FindingKind::cutShort:
      break;
  }
  return std::nullopt;
}

// Times as the chosen style writes them; none at all for a capture replayed.
class TimeWriter {
 public:
  TimeWriter(TimeStyle style, std::optional<RunStart> runStart)
      : style_(style), runStart_(runStart) {}

  bool timed() const noexcept { return runStart_.has_value(); }

  std::chrono::system_clock::time_point wallTime(Instant instant) const {
    return runStart_->timeOfDay + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      instant - runStart_->instant);
  }

  microseconds sinceStart(Instant instant) const {
    return std::chrono::duration_cast<microseconds>(instant - runStart_->instant);
  }

  // "14:03:07.123", or "12.345" seconds since the start.
  std::string column(Instant instant) const {
    if (style_ == TimeStyle::relative) {
      return secondsText(sinceStart(instant));
    }
    return localTimeOfDay(wallTime(instant));
  }

  // "at 14:03:07.123", "at 12.345 s".
  std::string when(Instant instant) const {
    return style_ == TimeStyle::relative ? "at " + column(instant) + " s" : "at " + column(instant);
  }

  void addTo(Json& object, std::optional<Instant> instant) const {
    if (!instant || !runStart_) {
      return;
    }
    if (style_ == TimeStyle::relative) {
      object["seconds"] = secondsNumber(sinceStart(*instant));
    } else {
      object["time"] = isoLocalTime(wallTime(*instant));
    }
  }

 private:
  TimeStyle style_;
  std::optional<RunStart> runStart_;
};

std::string summaryTotals(const MonitorSummary& summary) {
  return std::to_string(summary.bytes) + " bytes, " + plural(summary.frames, "frame", "frames") +
         ", " + plural(summary.badChecksums, "bad checksum", "bad checksums") + ", " +
         plural(summary.pelcoDFrames, "Pelco-D frame", "Pelco-D frames") + ", " +
         plural(summary.framesCutShort, "frame cut short", "frames cut short") + ", " +
         plural(summary.bytesInNoFrame, "byte", "bytes") + " in no frame, " +
         plural(summary.hints, "hint", "hints");
}

std::string endText(const MonitorSummary& summary, bool timed) {
  switch (summary.end) {
    case RunEnd::signal:
      return "stopped by " + std::string(signalName(summary.signal));
    case RunEnd::duration:
      return "the duration ran out";
    case RunEnd::sourceEnded:
      break;
  }
  return timed ? "the source ended" : "the end of the capture";
}

std::string_view endKey(RunEnd end) {
  switch (end) {
    case RunEnd::signal:
      return "signal";
    case RunEnd::duration:
      return "duration";
    case RunEnd::sourceEnded:
      break;
  }
  return "source";
}

class TextReport final : public MonitorReport {
 public:
  TextReport(TimeStyle style, std::optional<RunStart> runStart, Output& output)
      : times_(style, runStart), runStart_(runStart), output_(output) {}

  void start(const MonitorSource& source) override {
    switch (source.kind) {
      case MonitorSource::Kind::device:
        output_ << "monitoring the device " << source.name << " at "
                << static_cast<std::uint64_t>(source.baudRate.value_or(0)) << " baud";
        break;
      case MonitorSource::Kind::tcp:
        output_ << "monitoring " << source.name;
        break;
      case MonitorSource::Kind::raw:
        output_ << "replaying "
                << (source.name == InputFile::standardInputName ? "standard input" : source.name)
                << ", without times";
        break;
    }
    if (runStart_) {
      output_ << ", from " << localDateAndTime(runStart_->timeOfDay);
    }
    output_.endLine();
  }

  void finding(const MonitorFinding& finding) override {
    writeColumns(finding.time, finding.gap, finding.finding.offset);
    if (finding.finding.isProblem()) {
      output_ << "error: ";
    }
    output_ << finding.text;
    for (const Hint& hint : finding.hints) {
      output_ << " [hint: " << hint.text << "]";
    }
    output_.endLine();
  }

  void repeated(const RepeatedFrame& repeated) override {
    writeColumns(repeated.time, repeated.gap, repeated.lastOffset);
    output_ << repeated.text << " (" << plural(repeated.repeats, "more time", "more times");
    if (repeated.duration) {
      output_ << " in " << secondsText(*repeated.duration) << " s";
    }
    output_ << ")";
    output_.endLine();
  }

  void lineHint(const LineHint& hint) override {
    writeColumns(hint.time, std::nullopt, hint.offset);
    output_ << "hint: " << hint.hint.text;
    output_.endLine();
  }

  void summary(const MonitorSummary& summary) override {
    output_ << "summary: ";
    if (summary.duration) {
      output_ << secondsText(*summary.duration) << " s, ";
    }
    output_ << summaryTotals(summary) << "; " << endText(summary, times_.timed());
    output_.endLine();
    for (std::size_t address = 0; address < summary.addresses->size(); ++address) {
      const AddressTally& tally = (*summary.addresses)[address];
      if (tally.frames == 0 && tally.badChecksums == 0 && tally.pelcoDFrames == 0) {
        continue;
      }
      output_ << "  address " << static_cast<std::uint64_t>(address) << ": "
              << plural(tally.frames, "frame", "frames");
      if (tally.badChecksums != 0) {
        output_ << ", " << plural(tally.badChecksums, "bad checksum", "bad checksums");
      }
      if (tally.pelcoDFrames != 0) {
        output_ << ", " << plural(tally.pelcoDFrames, "Pelco-D frame", "Pelco-D frames");
      }
      if (tally.lastCommand) {
        output_ << "; last " << describeCommand(*tally.lastCommand) << " "
                << (tally.lastTime ? times_.when(*tally.lastTime)
                                   : "at offset " + std::to_string(tally.lastOffset));
      }
      output_.endLine();
    }
  }

 private:
  // "14:03:07.123   +0.100 ", or "offset 16: " without times.
  void writeColumns(std::optional<Instant> time, std::optional<microseconds> gap,
                    std::uint64_t offset) {
    if (!times_.timed()) {
      output_ << "offset " << offset << ": ";
      return;
    }
    output_ << (time ? times_.column(*time) : std::string("-"));
    const std::string gapText = gap ? "+" + secondsText(*gap) : "-";
    const std::size_t padding =
        gapText.size() < gapColumnWidth ? gapColumnWidth - gapText.size() : 1;
    output_ << std::string(padding, ' ') << gapText << ' ';
  }

  TimeWriter times_;
  std::optional<RunStart> runStart_;
  Output& output_;
};

class JsonReport final : public MonitorReport {
 public:
  JsonReport(TimeStyle style, std::optional<RunStart> runStart, Output& output)
      : times_(style, runStart), runStart_(runStart), output_(output) {}

  void start(const MonitorSource& source) override {
    Json object{{"type", "start"}};
    switch (source.kind) {
      case MonitorSource::Kind::device:
        object["source"] = "device";
        object["device"] = source.name;
        object["baud"] = source.baudRate.value_or(0);
        break;
      case MonitorSource::Kind::tcp:
        object["source"] = "tcp";
        object["address"] = source.name;
        break;
      case MonitorSource::Kind::raw:
        object["source"] = "raw";
        object["file"] = source.name;
        break;
    }
    if (runStart_) {
      times_.addTo(object, runStart_->instant);
    }
    write(object);
  }

  void finding(const MonitorFinding& finding) override {
    const Finding& found = finding.finding;
    Json object{{"type", found.isProblem() ? "problem" : "frame"}};
    if (found.isProblem()) {
      object["problem"] = problemKey(found.kind);
    }
    addTimes(object, finding.time, finding.gap);
    object["offset"] = found.offset;
    object["length"] = found.length;
    object["bytes"] = formatHexBytes(bytesOf(found));
    if (const auto address = addressOf(found)) {
      object["address"] = *address;
    }
    object["text"] = finding.text;
    Json hints = Json::array();
    for (const Hint& hint : finding.hints) {
      hints.push_back({{"hint", hintKey(hint.kind)}, {"text", hint.text}});
    }
    object["hints"] = std::move(hints);
    write(object);
  }

  void repeated(const RepeatedFrame& repeated) override {
    Json object{{"type", "repeat"}};
    addTimes(object, repeated.time, repeated.gap);
    object["offset"] = repeated.lastOffset;
    object["bytes"] = formatHexBytes(repeated.frame.bytes);
    object["address"] = repeated.frame.address();
    object["text"] = repeated.text;
    object["repeats"] = repeated.repeats;
    if (repeated.duration) {
      object["duration"] = secondsNumber(*repeated.duration);
    }
    write(object);
  }

  void lineHint(const LineHint& hint) override {
    Json object{{"type", "hint"}, {"hint", hintKey(hint.hint.kind)}};
    times_.addTo(object, hint.time);
    object["offset"] = hint.offset;
    if (hint.address) {
      object["address"] = *hint.address;
    }
    object["text"] = hint.hint.text;
    write(object);
  }

  void summary(const MonitorSummary& summary) override {
    Json object{{"type", "summary"}};
    times_.addTo(object, summary.time);
    if (summary.duration) {
      object["duration"] = secondsNumber(*summary.duration);
    }
    object["ended_by"] = endKey(summary.end);
    if (summary.end == RunEnd::signal) {
      object["signal"] = signalName(summary.signal);
    }
    object["bytes"] = summary.bytes;
    object["frames"] = summary.frames;
    object["bad_checksums"] = summary.badChecksums;
    object["pelco_d_frames"] = summary.pelcoDFrames;
    object["frames_cut_short"] = summary.framesCutShort;
    object["bytes_in_no_frame"] = summary.bytesInNoFrame;
    object["hints_given"] = summary.hints;
    Json addresses = Json::array();
    for (std::size_t address = 0; address < summary.addresses->size(); ++address) {
      const AddressTally& tally = (*summary.addresses)[address];
      if (tally.frames == 0 && tally.badChecksums == 0 && tally.pelcoDFrames == 0) {
        continue;
      }
      Json entry{{"address", address},
                 {"frames", tally.frames},
                 {"bad_checksums", tally.badChecksums},
                 {"pelco_d_frames", tally.pelcoDFrames}};
      if (tally.lastCommand) {
        Json last{{"command", describeCommand(*tally.lastCommand)}, {"offset", tally.lastOffset}};
        times_.addTo(last, tally.lastTime);
        entry["last"] = std::move(last);
      }
      addresses.push_back(std::move(entry));
    }
    object["addresses"] = std::move(addresses);
    write(object);
  }

 private:
  void addTimes(Json& object, std::optional<Instant> time, std::optional<microseconds> gap) const {
    times_.addTo(object, time);
    if (gap) {
      object["gap"] = secondsNumber(*gap);
    }
  }

  void write(const Json& object) {
    output_ << object.dump(-1, ' ', false, Json::error_handler_t::replace);
    output_.endLine();
  }

  TimeWriter times_;
  std::optional<RunStart> runStart_;
  Output& output_;
};

}  // namespace

std::unique_ptr<MonitorReport> makeMonitorReport(ReportFormat format, TimeStyle style,
                                                 std::optional<RunStart> runStart, Output& output) {
  if (format == ReportFormat::jsonl) {
    return std::make_unique<JsonReport>(style, runStart, output);
  }
  return std::make_unique<TextReport>(style, runStart, output);
}

}  // namespace pelcop::tool
