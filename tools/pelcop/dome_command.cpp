/*
 * Runs virtual domes on one line: a pseudo-terminal, a serial device or a TCP listener.
 * parseDomeRun turns the arguments into a DomeRun, runDomeCommand opens the line as a DomeInput
 * and announces it, and serve loops until something ends the run. In the loop, bytes go from the
 * input to a StreamDecoder, its findings to the VirtualDome, and the dome's events to the
 * DomeOutput. The whole loop runs on one thread, so each wait is cut to the next thing due. The
 * summary is made from the dome after serve returns.
 */
#include "tools/pelcop/dome_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoder/stream_decoder.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/clock.h"
#include "tools/pelcop/dome_output.h"
#include "tools/pelcop/dome_summary.h"
#include "tools/pelcop/line.h"
#include "tools/pelcop/stop_signals.h"
#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/tcp_line.h"
#include "tools/pelcop/time_text.h"
#include "tools/pelcop/virtual_dome.h"
#include "tools/pelcop/virtual_serial_port.h"

namespace pelcop::tool {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

// A pause this long ends the frame in progress, as a dome's receiver gives up on a frame whose
// bytes stop coming: at 1200 baud a byte takes 8.3 ms, so no frame pauses this long within itself.
constexpr milliseconds pauseEndingAFrame{100};
// The longest wait with nothing due, so that the loop looks at the time now and then.
constexpr milliseconds longestWait{1000};
constexpr std::size_t readSize = 4096;

// One hour in milliseconds; the next limit is 365 days in seconds.
constexpr std::int64_t longestStatusIntervalMs = 3'600'000;
constexpr std::int64_t longestDurationSeconds = 31'536'000;
constexpr std::int64_t highestTopSpeed = 10'000;
constexpr std::int64_t steepestTilt = 90;

// A run starts as none, and parseDomeRun refuses to return one that still is.
enum class DomeSource { none, pseudoTerminal, device, listener };

// What one run of the virtual dome is asked to do.
struct DomeRun {
  DomeSettings settings;
  // Tells the default addresses in settings from ones the user gave; see takeDomeOption.
  bool addressGiven = false;
  DomeSource source = DomeSource::none;
  std::optional<std::string> linkPath;
  LineChoice device;
  // Set together with the listener source, so runDomeCommand reads it without a check when that
  // source is chosen.
  std::optional<TcpAddress> listenAddress;
  DomeFormat format = DomeFormat::text;
  // Without a value the run has no time limit.
  std::optional<std::chrono::seconds> duration;
  std::optional<std::string> summaryPath;
};

// Choosing the same source again is accepted. That is needed for "--device PATH --baud 9600",
// where the second option comes here with the device already chosen.
void chooseSource(DomeRun& run, DomeSource source) {
  if (run.source != DomeSource::none && run.source != source) {
    throw UsageError("--pty, --device and --listen: one line at a time");
  }
  run.source = source;
}

// "-90:0": the lowest and the highest tilt, in whole degrees.
void parseTiltLimits(std::string_view text, DomeSettings& settings) {
  // The search starts at the second character, so ":5" counts as having no colon instead of an
  // empty MIN. "-90:0" splits at index 3 into "-90" and "0".
  const std::size_t colon = text.find(':', 1);
  if (colon == std::string_view::npos) {
    throw UsageError("--tilt-limits: " + quotedExcerpt(text) + " is not MIN:MAX");
  }
  const std::int64_t lowest =
      parseInteger("--tilt-limits MIN", text.substr(0, colon), -steepestTilt, steepestTilt);
  const std::int64_t highest =
      parseInteger("--tilt-limits MAX", text.substr(colon + 1), -steepestTilt, steepestTilt);
  // Equal limits are refused as well: "0:0" would leave no range to tilt in.
  if (lowest >= highest) {
    throw UsageError("--tilt-limits: " + quotedExcerpt(text) + " has MIN not below MAX");
  }
  // Stored only once both numbers and their order have passed, so a refused option leaves the
  // settings as they were.
  settings.lowestTilt = static_cast<double>(lowest);
  settings.highestTilt = static_cast<double>(highest);
}

// Takes the next argument if it concerns the line and returns whether it did; false leaves the
// argument for the next parser.
bool takeSourceOption(ArgumentCursor& arguments, DomeRun& run) {
  if (arguments.takeFlag("--pty")) {
    chooseSource(run, DomeSource::pseudoTerminal);
  } else if (auto link = arguments.takeOption("--link")) {
    // Does not choose a source, so that --link may come before --pty; parseDomeRun checks the pair
    // once all options are read.
    run.linkPath = *link;
  } else if (auto listen = arguments.takeOption("--listen")) {
    chooseSource(run, DomeSource::listener);
    run.listenAddress = parseTcpAddress("--listen", *listen, true);
  } else if (arguments.peek().starts_with("--connect")) {
    // Tested ahead of takeLineOption, so that --connect is refused here whatever that function,
    // which fills the same LineChoice, would do with it.
    arguments.refuseNext();
  } else if (takeLineOption(arguments, run.device)) {
    // --baud alone leaves the path unset and so chooses no line; a run with nothing else is then
    // refused for its missing line.
    if (run.device.devicePath) {
      chooseSource(run, DomeSource::device);
    }
  } else {
    return false;
  }
  return true;
}

// The counterpart of takeSourceOption for the dome's own settings, with the same meaning of the
// result.
bool takeDomeOption(ArgumentCursor& arguments, DomeRun& run) {
  DomeSettings& settings = run.settings;
  if (auto address = arguments.takeOption("--address")) {
    // Only the first --address drops the defaults; later ones add to it. "--address 1 --address 2"
    // thus answers to 1 and 2, and no longer to the default 0.
    if (!run.addressGiven) {
      settings.addresses.clear();
      run.addressGiven = true;
    }
    settings.addresses.insert(
        static_cast<std::uint8_t>(parseInteger("--address", *address, 0, 255)));
  } else if (auto limits = arguments.takeOption("--tilt-limits")) {
    parseTiltLimits(*limits, settings);
  } else if (auto speed = arguments.takeOption("--top-speed")) {
    settings.topSpeed =
        static_cast<double>(parseInteger("--top-speed", *speed, 1, highestTopSpeed));
  } else if (auto interval = arguments.takeOption("--status-interval")) {
    settings.statusInterval =
        milliseconds(parseInteger("--status-interval", *interval, 1, longestStatusIntervalMs));
  } else if (auto checksum = arguments.takeOption("--checksum")) {
    if (*checksum != "strict" && *checksum != "lenient") {
      throw UsageError("--checksum: " + quotedExcerpt(*checksum) +
                       " is neither strict nor lenient");
    }
    // Only the two accepted words get this far, so anything but strict is lenient.
    settings.checksum = *checksum == "strict" ? ChecksumMode::strict : ChecksumMode::lenient;
  } else {
    return false;
  }
  return true;
}

DomeRun parseDomeRun(ArgumentCursor& arguments) {
  DomeRun run;
  while (!arguments.done()) {
    // Each call takes at most one option, and the second is tried only if the first took nothing;
    // then the loop looks again whether any are left.
    if (takeSourceOption(arguments, run) || takeDomeOption(arguments, run)) {
      continue;
    }
    if (auto format = arguments.takeOption("--format")) {
      if (*format != "text" && *format != "jsonl") {
        throw UsageError("--format: " + quotedExcerpt(*format) + " is neither text nor jsonl");
      }
      run.format = *format == "text" ? DomeFormat::text : DomeFormat::jsonLines;
    } else if (auto duration = arguments.takeOption("--duration")) {
      run.duration =
          std::chrono::seconds(parseInteger("--duration", *duration, 1, longestDurationSeconds));
    } else if (auto summary = arguments.takeOption("--summary")) {
      run.summaryPath = *summary;
    } else {
      // Nothing is taken on this path, so the loop relies on refuseNext() to throw.
      arguments.refuseNext();
    }
  }
  // Checks that involve more than one option wait until here, because the options may come in any
  // order.
  checkLineChoice(run.device, false);
  if (run.source == DomeSource::none) {
    throw UsageError("missing line: give --pty, --device PATH or --listen tcp:[HOST:]PORT");
  }
  if (run.linkPath && run.source != DomeSource::pseudoTerminal) {
    throw UsageError("--link: only with --pty");
  }
  return run;
}

// Where the dome's bytes come from. A Received with `ended` says that a stream of bytes has ended,
// so that the frame in progress cannot go on; over() that no more bytes will come at all.
class DomeInput {
 public:
  DomeInput() = default;
  virtual ~DomeInput() = default;
  DomeInput(const DomeInput&) = delete;
  DomeInput& operator=(const DomeInput&) = delete;
  DomeInput(DomeInput&&) = delete;
  DomeInput& operator=(DomeInput&&) = delete;

  // Waits up to `timeout` for bytes, which lie in `buffer` and may be none. A ToolError thrown
  // from here ends the run as a failure, unless a stop signal has come in; see serve.
  virtual Received receive(std::span<std::uint8_t> buffer, milliseconds timeout) = 0;
  virtual bool over() const noexcept { return false; }
};

// The pseudo-terminal's slave stays open, so hosts come and go and the input never ends.
class PseudoTerminalInput final : public DomeInput {
 public:
  explicit PseudoTerminalInput(const std::optional<std::string>& linkPath) : port_(linkPath) {}
  const std::string& slavePath() const noexcept { return port_.slavePath(); }
  Received receive(std::span<std::uint8_t> buffer, milliseconds timeout) override {
    return port_.receive(buffer, timeout);
  }

 private:
  VirtualSerialPort port_;
};

// A serial device ends when it hangs up, as an adapter does when it is unplugged.
class DeviceInput final : public DomeInput {
 public:
  explicit DeviceInput(const LineChoice& choice)
      : line_(openLine(choice, LineDirection::sendAndReceive)) {}
  Received receive(std::span<std::uint8_t> buffer, milliseconds timeout) override {
    const Received received = line_->receive(buffer, timeout);
    // Stays true once set, since serve asks over() only later in the pass, after receive() has
    // returned.
    ended_ = ended_ || received.ended;
    return received;
  }
  bool over() const noexcept override { return ended_; }

 private:
  std::unique_ptr<Line> line_;
  bool ended_ = false;
};

// One client at a time, as a device server's port serves one; the next is accepted once the one
// before has closed its connection. The input never ends.
class ListenerInput final : public DomeInput {
 public:
  // Keeps references to the output and the clock, so both must outlive this input.
  ListenerInput(const TcpAddress& address, DomeOutput& output, const Clock& clock)
      : listener_(address), output_(output), clock_(clock) {}
  const TcpListener& listener() const noexcept { return listener_; }
  Received receive(std::span<std::uint8_t> buffer, milliseconds timeout) override {
    // Without a client the call only waits for one. It returns no bytes either way, so to serve a
    // new connection looks like a timeout; the client's first bytes come with the next call.
    if (!client_) {
      client_ = listener_.accept(timeout);
      if (client_) {
        output_.connection(client_->name(), true, clock_.now());
      }
      return {};
    }
    const Received received = client_->receive(buffer, timeout);
    // The closing is reported before the client is released, because its name is still needed.
    // `ended` goes on to serve, which closes the frame in progress, so that a half-sent frame is
    // not joined to the next client's bytes.
    if (received.ended) {
      output_.connection(client_->name(), false, clock_.now());
      client_.reset();
    }
    return received;
  }

 private:
  TcpListener listener_;
  DomeOutput& output_;
  const Clock& clock_;
  std::unique_ptr<TcpLine> client_;
};

// The result becomes the summary's reason for the end of the run, beside "duration" and
// "end_of_input".
std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

// Feeds what comes in to the dome and moves it on in time until a stop signal, the duration or
// the end of the input; returns which of them ended the run.
std::string serve(DomeInput& input, VirtualDome& dome, const Clock& clock,
                  std::optional<Time> end) {
  // The callback below reads this variable by reference, so it must hold the current time whenever
  // the decoder is fed or finished.
  Time now = clock.now();
  decoder::StreamDecoder decoder(
      [&dome, &now](const decoder::Finding& finding) { dome.receive(finding, now); });
  std::optional<Time> lastBytes;  // while the decoder may hold the start of a frame
  std::vector<std::uint8_t> buffer(readSize);
  std::string endedBy;
  while (endedBy.empty()) {
    now = clock.now();
    // The wait ends at the earliest of the longest wait, the next status, the end of the run and
    // the pause that ends a frame. With a status due in 400 ms and bytes that came 30 ms ago, the
    // pause is due first and the wait is 70 ms.
    Time wakeAt = now + longestWait;
    for (const std::optional<Time>& due :
         {dome.nextStatusTime(), end,
          lastBytes ? std::optional(*lastBytes + pauseEndingAFrame) : std::nullopt}) {
      wakeAt = due ? std::min(wakeAt, *due) : wakeAt;
    }
    Received received;
    try {
      // Rounded up, since rounding down would wake the loop just before the due time and make it
      // spin with waits of 0 ms: 70.2 ms becomes 71. A time already past gives 0, not a negative
      // wait.
      received = input.receive(
          buffer, std::max(std::chrono::ceil<milliseconds>(wakeAt - now), milliseconds{0}));
    } catch (const ToolError&) {
      // A stop signal cut the wait short: a normal end of the run.
      if (StopSignals::received() == 0) {
        throw;
      }
    }
    // Read again after the wait, so that findings carry the time the bytes came in and not the
    // time the wait began. After an interrupted wait `received` is still empty, and the pass goes
    // on to find the signal below.
    now = clock.now();
    if (!received.bytes.empty()) {
      decoder.feed(received.bytes);
      lastBytes = now;
    }
    // Bytes that came in this pass have just set lastBytes to now, so the pause can only be met in
    // a pass without any.
    if (received.ended || (lastBytes && now - *lastBytes >= pauseEndingAFrame)) {
      decoder.finish();
      // With nothing pending, the pause no longer shortens the waits.
      lastBytes.reset();
    }
    // Done in every pass, bytes or not, so that a moving dome goes on between commands.
    dome.advanceTo(now);
    // If several ends fall in one pass, a signal comes before the duration, and the duration
    // before the end of the input.
    if (const int signal = StopSignals::received(); signal != 0) {
      endedBy = signalName(signal);
    } else if (end && now >= *end) {
      endedBy = "duration";
    } else if (input.over()) {
      endedBy = "end_of_input";
    }
  }
  // A frame cut off by the end of the run is still closed here, at the time of the last pass, so
  // that its findings reach the dome before the summary is made.
  decoder.finish();
  return endedBy;
}

int runDomeCommand(ArgumentCursor& arguments, ToolStreams& streams) {
  const DomeRun run = parseDomeRun(arguments);
  std::optional<SummaryFile> summaryFile;
  if (run.summaryPath) {
    // Made before the line is opened, so that a failure here ends the command before any host can
    // connect.
    summaryFile.emplace(*run.summaryPath);
  }
  const StopSignals stopSignals;
  const SystemClock clock;
  // The start kept here is the common zero for the dome, the duration and the seconds in the
  // output.
  const RunTimes times(clock);
  streams.output.sendEachLine();
  DomeOutput output(streams.output, run.format, times);

  // Declared after the output and the clock, which a ListenerInput refers to, so that it is
  // destroyed before them.
  std::unique_ptr<DomeInput> input;
  switch (run.source) {
    case DomeSource::pseudoTerminal: {
      // Held by its own type until the path has been read, since DomeInput does not offer it.
      auto port = std::make_unique<PseudoTerminalInput>(run.linkPath);
      output.listening(port->slavePath(), run.linkPath, std::nullopt);
      input = std::move(port);
      break;
    }
    case DomeSource::device:
      input = std::make_unique<DeviceInput>(run.device);
      output.listening(*run.device.devicePath, std::nullopt, std::nullopt);
      break;
    case DomeSource::listener: {
      auto listener = std::make_unique<ListenerInput>(*run.listenAddress, output, clock);
      // The port comes from the open listener and not from the option, because PORT 0 lets the
      // system pick one.
      output.listening(listener->listener().name(), std::nullopt, listener->listener().port());
      input = std::move(listener);
      break;
    }
    // parseDomeRun has refused this case, so `input` is set when serve dereferences it.
    case DomeSource::none:
      break;
  }

  VirtualDome dome(run.settings, times.start(),
                   [&output](const DomeEvent& event) { output.event(event); });
  // Counted from the start of the run, so time spent opening the line is part of the duration.
  const std::optional<Time> end =
      run.duration ? std::optional(times.start() + *run.duration) : std::nullopt;
  const std::string endedBy = serve(*input, dome, clock, end);
  const nlohmann::ordered_json summary = domeSummary(dome, endedBy, times, clock.now());
  // Written to the output first, so that a failure to write the file does not lose it.
  output.summary(summary);
  if (summaryFile) {
    summaryFile->write(summary);
  }
  return exitSuccess;
}

// Has to name the same options as the parsers above take, including --device and --baud, which
// takeLineOption handles.
constexpr std::array<std::string_view, 12> valueOptions{
    "--link",      "--device",          "--baud",     "--listen", "--address",  "--tilt-limits",
    "--top-speed", "--status-interval", "--checksum", "--format", "--duration", "--summary"};
constexpr std::array<std::string_view, 1> flagOptions{"--pty"};

}  // namespace

// The ranges in this help repeat the limits at the top of the file and must change with them.
const Subcommand domeSubcommand{
    "dome",
    "dome (--pty [--link PATH] | --device PATH [--baud RATE] | --listen tcp:[HOST:]PORT)\n"
    "              [--address N]... [--tilt-limits MIN:MAX] [--top-speed DEG_PER_S]\n"
    "              [--status-interval MS] [--checksum strict|lenient] [--format text|jsonl]\n"
    "              [--duration SECONDS] [--summary FILE]",
    "Acts as one or more Pelco-P domes on a line, so that a host can be tried without a\n"
    "camera: writes one line per command it carries out with the state it leads to, one\n"
    "per frame it ignores with the reason, and the position of a moving dome every status\n"
    "interval. At the end (SIGINT, SIGTERM, the duration, or a device that hangs up) it\n"
    "writes a JSON summary: each dome's final state, presets, auxiliaries and commands by\n"
    "kind, and the ignored frames by reason.\n"
    "\n"
    "  --pty          create a pseudo-terminal; its path, the first line, is what a host\n"
    "                 opens as its serial line\n"
    "  --link PATH    also make PATH a symbolic link to it, removed at the end\n"
    "  --device PATH  listen on a serial line, such as a USB to RS-485 adapter\n"
    "  --baud RATE    its rate: 1200, 2400, 4800, 9600 or 19200 (default 4800)\n"
    "  --listen tcp:[HOST:]PORT\n"
    "                 listen as a serial device server does, one client at a time; HOST\n"
    "                 defaults to 127.0.0.1, PORT 0 picks a free port (the first line names it)\n"
    "  --address N    answer to address N, 0 to 255; repeatable (default 0)\n"
    "  --tilt-limits MIN:MAX\n"
    "                 tilt range in whole degrees, -90 to 90, up positive (default -90:0)\n"
    "  --top-speed DEG_PER_S\n"
    "                 pan and tilt speed at speed 63, 1 to 10000 (default 100); turbo pans\n"
    "                 twice as fast\n"
    "  --status-interval MS\n"
    "                 position of a moving dome every MS, 1 to 3600000 (default 1000)\n"
    "  --checksum strict|lenient\n"
    "                 lenient also takes the checksum computed without STX and ETX and\n"
    "                 flags each such frame (default strict)\n"
    "  --format text|jsonl\n"
    "                 lines for a person, or one JSON object per line (default text)\n"
    "  --duration SECONDS\n"
    "                 end after SECONDS, 1 to 31536000\n"
    "  --summary FILE write the summary to FILE as well\n"
    "Exit status: 0 the run ended by a signal, the duration or the end of the input,\n"
    "2 bad arguments, 3 the line, the output or the summary file could not be used.\n",
    valueOptions,
    flagOptions,
    &runDomeCommand};

}  // namespace pelcop::tool
