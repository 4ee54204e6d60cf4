#include "tools/pelcop/monitor_command.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/bus_monitor.h"
#include "tools/pelcop/capture_file.h"
#include "tools/pelcop/clock.h"
#include "tools/pelcop/line.h"
#include "tools/pelcop/monitor_report.h"
#include "tools/pelcop/serial_line.h"
#include "tools/pelcop/stop_signals.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

using std::chrono::milliseconds;

constexpr std::int64_t longestDuration = std::int64_t{366} * 24 * 3600;
constexpr std::int64_t longestWarning = std::int64_t{24} * 3600;
// The longest wait for bytes, so that a signal or a deadline is never far off.
constexpr milliseconds longestWait{1000};
constexpr std::size_t liveReadSize = 4096;
constexpr std::size_t replayReadSize = std::size_t{64} * 1024;

struct MonitorOptions {
  LineChoice line;
  std::optional<std::string> rawInput;
  ReportFormat format = ReportFormat::text;
  TimeStyle timeStyle = TimeStyle::timeOfDay;
  bool all = false;
  std::optional<std::int64_t> durationSeconds;
  std::optional<std::int64_t> idleWarningSeconds;
  std::optional<std::int64_t> motionWarningSeconds;
  std::optional<std::string> savePath;
  bool timeStyleGiven = false;
};

ReportFormat parseFormat(const std::string& text) {
  if (text == "text") {
    return ReportFormat::text;
  }
  if (text == "jsonl") {
    return ReportFormat::jsonl;
  }
  throw UsageError("--format: " + quotedExcerpt(text) + " is neither text nor jsonl");
}

TimeStyle parseTimeStyle(const std::string& text) {
  if (text == "local") {
    return TimeStyle::timeOfDay;
  }
  if (text == "relative") {
    return TimeStyle::relative;
  }
  throw UsageError("--time: " + quotedExcerpt(text) + " is neither local nor relative");
}

// The options that need a live line, when a capture is replayed instead.
void refuseLiveOptions(const MonitorOptions& options) {
  const std::array<std::pair<bool, const char*>, 5> liveOnly{{
      {options.durationSeconds.has_value(), "--duration"},
      {options.idleWarningSeconds.has_value(), "--idle-warning"},
      {options.motionWarningSeconds.has_value(), "--motion-warning"},
      {options.savePath.has_value(), "--save"},
      {options.timeStyleGiven, "--time"},
  }};
  for (const auto& [given, option] : liveOnly) {
    if (given) {
      throw UsageError(std::string(option) + ": only with --device or --connect");
    }
  }
}

MonitorOptions parseOptions(ArgumentCursor& arguments) {
  MonitorOptions options;
  while (!arguments.done()) {
    if (takeLineOption(arguments, options.line)) {
      continue;
    }
    if (auto raw = arguments.takeOption("--raw")) {
      options.rawInput = *raw;
    } else if (auto format = arguments.takeOption("--format")) {
      options.format = parseFormat(*format);
    } else if (auto time = arguments.takeOption("--time")) {
      options.timeStyle = parseTimeStyle(*time);
      options.timeStyleGiven = true;
    } else if (arguments.takeFlag("--all")) {
      options.all = true;
    } else if (auto duration = arguments.takeOption("--duration")) {
      options.durationSeconds = parseInteger("--duration", *duration, 1, longestDuration);
    } else if (auto idle = arguments.takeOption("--idle-warning")) {
      options.idleWarningSeconds = parseInteger("--idle-warning", *idle, 0, longestWarning);
    } else if (auto motion = arguments.takeOption("--motion-warning")) {
      options.motionWarningSeconds = parseInteger("--motion-warning", *motion, 0, longestWarning);
    } else if (auto save = arguments.takeOption("--save")) {
      options.savePath = *save;
    } else {
      arguments.refuseNext();
    }
  }
  const int sources = (options.line.chosen() ? 1 : 0) + (options.rawInput ? 1 : 0);
  if (sources != 1) {
    throw UsageError(sources == 0
                         ? "nothing to monitor: give --device PATH, --connect tcp:HOST:PORT or "
                           "--raw FILE"
                         : "one source at a time: --device, --connect or --raw");
  }
  checkLineChoice(options.line, false);
  if (options.rawInput) {
    refuseLiveOptions(options);
  }
  return options;
}

MonitorSettings settingsFor(const MonitorOptions& options,
                            std::chrono::microseconds characterTime) {
  MonitorSettings settings;
  settings.characterTime = characterTime;
  settings.idleWarning = options.idleWarningSeconds
                             ? milliseconds(*options.idleWarningSeconds * 1000)
                             : settings.idleWarning;
  settings.motionWarning = options.motionWarningSeconds
                               ? milliseconds(*options.motionWarningSeconds * 1000)
                               : settings.motionWarning;
  settings.collapseRepeats = !options.all;
  return settings;
}

int replayCapture(const MonitorOptions& options, ToolStreams& streams) {
  InputFile input(*options.rawInput, streams.input);
  const auto report =
      makeMonitorReport(options.format, options.timeStyle, std::nullopt, streams.output);
  BusMonitor monitor(settingsFor(options, {}), *report);
  report->start({MonitorSource::Kind::raw, *options.rawInput, std::nullopt});
  monitor.start(std::nullopt);
  std::vector<std::uint8_t> buffer(replayReadSize);
  for (;;) {
    const std::span<const std::uint8_t> chunk = input.read(buffer);
    if (chunk.empty()) {
      break;
    }
    monitor.receive(chunk, std::nullopt);
  }
  monitor.finish(std::nullopt, RunEnd::sourceEnded);
  return monitor.problemFound() ? exitRefusedOrInvalid : exitSuccess;
}

milliseconds waitUntil(Instant now, std::optional<Instant> next) {
  if (!next) {
    return longestWait;
  }
  const auto left = std::chrono::ceil<milliseconds>(*next - now);
  return std::clamp(left, milliseconds::zero(), longestWait);
}

MonitorSource sourceOf(const LineChoice& choice) {
  if (choice.address) {
    return {MonitorSource::Kind::tcp, *choice.address, std::nullopt};
  }
  return {MonitorSource::Kind::device, *choice.devicePath,
          choice.baudRate.value_or(defaultBaudRate)};
}

// The live loop: bytes from the line, each read with its time, to the monitor; the monitor's
// lines to the output as they are made.
int monitorLine(const MonitorOptions& options, ToolStreams& streams, const Clock& clock) {
  const StopSignals signals;
  const std::unique_ptr<Line> line = openLine(options.line, LineDirection::receive);
  std::optional<CaptureFile> capture;
  if (options.savePath) {
    capture.emplace(*options.savePath);
  }
  const RunStart runStart{clock.now(), clock.timeOfDay()};
  const auto report =
      makeMonitorReport(options.format, options.timeStyle, runStart, streams.output);
  BusMonitor monitor(settingsFor(options, line->characterTime()), *report);
  report->start(sourceOf(options.line));
  monitor.start(runStart.instant);
  std::optional<Instant> end;
  if (options.durationSeconds) {
    end = runStart.instant + std::chrono::seconds(*options.durationSeconds);
  }

  std::array<std::uint8_t, liveReadSize> buffer{};
  RunEnd runEnd = RunEnd::sourceEnded;
  for (;;) {
    if (StopSignals::received() != 0) {
      runEnd = RunEnd::signal;
      break;
    }
    const Instant now = clock.now();
    if (end && now >= *end) {
      runEnd = RunEnd::duration;
      break;
    }
    std::optional<Instant> next = monitor.nextDeadline();
    if (end) {
      next = next ? std::min(*next, *end) : *end;
    }
    Received received;
    try {
      received = line->receive(buffer, waitUntil(now, next));
    } catch (const ToolError&) {
      // A signal that came during the wait ends the run as one before it does.
      if (StopSignals::received() == 0) {
        throw;
      }
      continue;
    }
    const Instant arrival = clock.now();
    if (!received.bytes.empty()) {
      if (capture) {
        capture->write(received.bytes);
      }
      monitor.receive(received.bytes, arrival);
    }
    if (received.ended) {
      break;
    }
    monitor.tick(arrival);
  }
  monitor.finish(clock.now(), runEnd, StopSignals::received());
  if (capture) {
    capture->close();
  }
  return monitor.problemFound() ? exitRefusedOrInvalid : exitSuccess;
}

int runMonitorCommand(ArgumentCursor& arguments, ToolStreams& streams) {
  const MonitorOptions options = parseOptions(arguments);
  streams.output.sendEachLine();
  if (options.rawInput) {
    return replayCapture(options, streams);
  }
  const SystemClock clock;
  return monitorLine(options, streams, clock);
}

constexpr std::array<std::string_view, 10> valueOptions{
    "--device",   "--baud",         "--connect",        "--raw", "--format", "--time",
    "--duration", "--idle-warning", "--motion-warning", "--save"};
constexpr std::array<std::string_view, 1> flagOptions{"--all"};

}  // namespace

const Subcommand monitorSubcommand{
    "monitor",
    "monitor (--device PATH [--baud RATE] | --connect tcp:HOST:PORT | --raw FILE) [options]",
    "Watches a live Pelco-P line and writes one line per frame or problem as it happens, with\n"
    "its time and the gap since the one before, hints where the field goes wrong, and a\n"
    "summary per address at the end (end of the source, SIGINT, SIGTERM or --duration).\n"
    "\n"
    "  --device PATH          a serial line, only read, its settings put back at the end\n"
    "  --baud RATE            its rate: 1200, 2400, 4800 (the default), 9600 or 19200\n"
    "  --connect tcp:HOST:PORT  a serial device server's raw TCP port\n"
    "  --raw FILE             replay a capture (- for standard input); it has no times\n"
    "  --format text|jsonl    lines of text (the default), or one JSON object per line\n"
    "  --time local|relative  the local time of day (the default), or seconds since the start\n"
    "  --all                  every frame; by default identical frames in a row show once,\n"
    "                         with their count when the series ends\n"
    "  --duration SECONDS     end the run after this long\n"
    "  --idle-warning SECONDS hint when no byte came for this long (default 10, 0 never)\n"
    "  --motion-warning SECONDS  hint when an address moves this long with no stop\n"
    "                         (default 30, 0 never)\n"
    "  --save FILE            keep the raw bytes as received, for decode --raw or monitor --raw\n"
    "Exit status: 0 every byte was in a valid frame, 1 some bytes were not, 2 bad arguments or\n"
    "a capture that cannot be read, 3 the line, the output or the --save file could not be used.\n",
    valueOptions,
    flagOptions,
    &runMonitorCommand};

}  // namespace pelcop::tool
