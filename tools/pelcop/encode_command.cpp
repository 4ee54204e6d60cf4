/*
 * Parses one command line into an Encoding, has the loaded module turn it into Pelco-P frames, and
 * prints them or sends them on a line. The table of commands drives the work: a row's inputs value
 * decides what parseEncoding reads, what describeRequest reports and what commandSynopsis shows.
 * The ControlRequest inside Encoding carries the inputs to the module and brings the frames back.
 * Arguments are checked in full before the module is loaded, and the module has answered before a
 * line is opened.
 */
#include "tools/pelcop/encode_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "pelcop.h"
#include "protocol/frame.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/line.h"
#include "tools/pelcop/module_library.h"
#include "tools/pelcop/stop_signals.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

// The search by name takes the first match, so names must be unique. A row with a new kind of
// input needs a case in each switch over CommandInputs here.
constexpr std::array commands{
    ToolCommand{"move", PELCOP_CODE_MOVE, CommandInputs::panAndTilt,
                "pan and tilt, speeds on a scale of 100: PAN > 0 right, < 0 left; "
                "TILT > 0 up, < 0 down"},
    ToolCommand{"stop", PELCOP_CODE_STOP, CommandInputs::none,
                "stop every motion (the stop frame three times)"},
    ToolCommand{"zoom-tele", PELCOP_CODE_ZOOM_TELE, CommandInputs::none, "zoom in"},
    ToolCommand{"zoom-wide", PELCOP_CODE_ZOOM_WIDE, CommandInputs::none, "zoom out"},
    ToolCommand{"focus-far", PELCOP_CODE_FOCUS_FAR, CommandInputs::none, "focus far"},
    ToolCommand{"focus-near", PELCOP_CODE_FOCUS_NEAR, CommandInputs::none, "focus near"},
    ToolCommand{"iris-open", PELCOP_CODE_IRIS_OPEN, CommandInputs::none, "open the iris"},
    ToolCommand{"iris-close", PELCOP_CODE_IRIS_CLOSE, CommandInputs::none, "close the iris"},
    ToolCommand{"preset-go", PELCOP_CODE_GO_TO_PRESET, CommandInputs::preset,
                "go to preset N (1 to 256)"},
    ToolCommand{"preset-set", PELCOP_CODE_SET_PRESET, CommandInputs::preset,
                "set preset N (its low 8 bits are sent)"},
    ToolCommand{"aux2-set", PELCOP_CODE_SET_AUX_2, CommandInputs::none, "set auxiliary 2"},
    ToolCommand{"aux2-clear", PELCOP_CODE_CLEAR_AUX_2, CommandInputs::none, "clear auxiliary 2"},
    ToolCommand{"preset-go-99", PELCOP_CODE_GO_TO_PRESET_99, CommandInputs::none,
                "go to preset 99"},
    ToolCommand{"preset-go-96", PELCOP_CODE_GO_TO_PRESET_96, CommandInputs::none,
                "go to preset 96"},
    ToolCommand{"preset-set-92", PELCOP_CODE_SET_PRESET_92, CommandInputs::none, "set preset 92"},
    ToolCommand{"preset-set-93", PELCOP_CODE_SET_PRESET_93, CommandInputs::none, "set preset 93"},
    ToolCommand{"code", 0, CommandInputs::anyCode,
                "send command code N with the given inputs (each 0 if not given), as a host does"},
};

// The full 32-bit range is let through for codes, presets and speeds, which leaves it to the
// module to refuse a value such as a pan of 5000.
constexpr std::int64_t int32Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Highest = std::numeric_limits<std::int32_t>::max();
// Must stay within int, since the parsed count is cast to int for repeatCount.
constexpr std::int64_t mostRepeats = 1'000'000;
constexpr std::int64_t longestIntervalMs = 3'600'000;

// What one encoding run is asked to do.
struct Encoding {
  std::optional<std::string> modulePath;  // unset: the module beside the tool
  // Points into the constant table, so it stays valid for the whole run. It is null until
  // parseEncoding finds the name, and describeRequest reads through it unchecked.
  const ToolCommand* command = nullptr;
  // Value-initialised, so that inputs the command line does not give reach the module as zero.
  ControlRequest request{};
  // Comes from the table row, or from the argument N for the command "code".
  std::int32_t code = 0;

  // Sending on a line as well as printing.
  LineChoice line;
  int repeatCount = 1;
  std::chrono::milliseconds repeatInterval{100};  // pause between one send and the next
  bool quiet = false;                             // send without printing
};

// The cast loses nothing, because the bounds passed to parseInteger are those of the 32-bit type.
std::int32_t parseInt32(std::string_view what, std::string_view text) {
  return static_cast<std::int32_t>(parseInteger(what, text, int32Lowest, int32Highest));
}

// Names must match exactly, including case. An unknown name gives nullptr, which the caller turns
// into a usage error.
const ToolCommand* commandNamed(std::string_view name) {
  const auto* found = std::find_if(commands.begin(), commands.end(),
                                   [name](const ToolCommand& entry) { return entry.name == name; });
  return found != commands.end() ? found : nullptr;
}

// The options before the command name. Returns the first option that only goes with a line.
std::optional<std::string> parseLeadingOptions(ArgumentCursor& arguments, Encoding& encoding) {
  std::optional<std::string> deviceOption;
  const auto noteDeviceOption = [&deviceOption](std::string_view option) {
    // value_or keeps the name already noted: with "--quiet --repeat 3" the error names --quiet.
    deviceOption = deviceOption.value_or(std::string(option));
  };
  // Stops at the first argument that is not an option, which is the command name. What follows it,
  // such as a TILT of -20, is left for the command's own parsing.
  while (!arguments.done() && arguments.atOption()) {
    if (auto path = arguments.takeOption("--module")) {
      encoding.modulePath = *path;
    } else if (auto address = arguments.takeOption("--address")) {
      encoding.request.address =
          static_cast<std::uint8_t>(parseInteger("--address", *address, 0, 255));
    } else if (takeLineOption(arguments, encoding.line)) {
      // Whether --baud has its --device is not known yet, as options come in any order;
      // checkLineChoice settles that after the loop.
      continue;
    } else if (auto repeat = arguments.takeOption("--repeat")) {
      encoding.repeatCount = static_cast<int>(parseInteger("--repeat", *repeat, 1, mostRepeats));
      // Noted and not refused at once, because the line may be named later: "--repeat 3 --device
      // /dev/ttyUSB0" is valid.
      noteDeviceOption("--repeat");
    } else if (auto interval = arguments.takeOption("--interval")) {
      encoding.repeatInterval =
          std::chrono::milliseconds(parseInteger("--interval", *interval, 0, longestIntervalMs));
      noteDeviceOption("--interval");
    } else if (arguments.takeFlag("--quiet")) {
      encoding.quiet = true;
      noteDeviceOption("--quiet");
    } else {
      // This has to throw. Nothing was taken, so on a return the loop would meet the same argument
      // again.
      arguments.refuseNext();
    }
  }
  return deviceOption;
}

// N comes first, then the options in any order. A repeated option overwrites the earlier value,
// and one left out keeps its zero.
void parseAnyCodeInputs(ArgumentCursor& arguments, Encoding& encoding) {
  encoding.code = parseInt32("code", arguments.takePositional("code", "N"));
  while (!arguments.done()) {
    if (auto preset = arguments.takeOption("--preset")) {
      encoding.request.preset = parseInt32("--preset", *preset);
    } else if (auto pan = arguments.takeOption("--pan")) {
      encoding.request.panSpeed = parseInt32("--pan", *pan);
    } else if (auto tilt = arguments.takeOption("--tilt")) {
      encoding.request.tiltSpeed = parseInt32("--tilt", *tilt);
    } else {
      arguments.refuseNext("code");
    }
  }
}

Encoding parseEncoding(ArgumentCursor& arguments) {
  Encoding encoding;
  const std::optional<std::string> deviceOption = parseLeadingOptions(arguments, encoding);
  // No line is required here: without one the frames are only printed.
  checkLineChoice(encoding.line, false);
  if (deviceOption && !encoding.line.chosen()) {
    throw UsageError(*deviceOption + ": only with --device or --connect");
  }
  if (arguments.done()) {
    throw UsageError("missing command");
  }
  const std::string name = arguments.take();
  encoding.command = commandNamed(name);
  if (encoding.command == nullptr) {
    throw UsageError("unknown command " + quotedExcerpt(name));
  }
  // For "code" this is just the table's 0, which parseAnyCodeInputs replaces with the number
  // given.
  encoding.code = encoding.command->code;
  switch (encoding.command->inputs) {
    case CommandInputs::none:
      break;
    case CommandInputs::panAndTilt:
      // PAN and TILT are taken in separate statements, which fixes their order: "move 50 -20"
      // gives pan 50 and tilt -20.
      encoding.request.panSpeed = parseInt32(name + " PAN", arguments.takePositional(name, "PAN"));
      encoding.request.tiltSpeed =
          parseInt32(name + " TILT", arguments.takePositional(name, "TILT"));
      break;
    case CommandInputs::preset:
      encoding.request.preset = parseInt32(name + " N", arguments.takePositional(name, "N"));
      break;
    case CommandInputs::anyCode:
      parseAnyCodeInputs(arguments, encoding);
      break;
  }
  // Catches surplus arguments, as in "stop 5". After "code" nothing is left, because its own loop
  // runs to the end.
  if (!arguments.done()) {
    arguments.refuseNext(name);
  }
  return encoding;
}

// The command and the inputs it gave the module, for the message when the module refuses.
std::string describeRequest(const Encoding& encoding) {
  const ControlRequest& request = encoding.request;
  const std::string name(encoding.command->name);
  const std::string code = std::to_string(encoding.code);
  std::string text;
  switch (encoding.command->inputs) {
    case CommandInputs::none:
      text = name + " (code " + code + ")";
      break;
    case CommandInputs::panAndTilt:
      text = name + " with pan " + std::to_string(request.panSpeed) + " and tilt " +
             std::to_string(request.tiltSpeed) + " (code " + code + ")";
      break;
    case CommandInputs::preset:
      text = name + " with preset " + std::to_string(request.preset) + " (code " + code + ")";
      break;
    case CommandInputs::anyCode:
      // For example, "code 5 --pan 20" reads "code 5 with preset 0, pan 20 and tilt 0 at address
      // 0".
      text = "code " + code + " with preset " + std::to_string(request.preset) + ", pan " +
             std::to_string(request.panSpeed) + " and tilt " + std::to_string(request.tiltSpeed);
      break;
  }
  return text + " at address " + std::to_string(request.address);
}

// Each 8-byte frame on its own line as upper-case hex bytes separated by one space.
void printFrames(Output& output, std::span<const std::uint8_t> bytes) {
  for (std::size_t first = 0; first < bytes.size(); first += PelcoPFrame::size) {
    // subspan must not reach past the end, so the last piece is cut to what is left: 24 bytes give
    // three lines of 8, while 20 give 8, 8 and 4.
    const std::size_t count = std::min(PelcoPFrame::size, bytes.size() - first);
    output << formatHexBytes(bytes.subspan(first, count));
    output.endLine();
  }
}

// Prints the frames after each send, so that the lines shown are the sends that went out. A stop
// signal ends the run between two sends or within one, and the line goes back as it was found.
void sendOnLine(const Encoding& encoding, std::span<const std::uint8_t> frames, Output& output) {
  // Declared before the line and so destroyed after it: while the line's destructor puts the line
  // back, this object still stands.
  const StopSignals stopSignals;
  const std::unique_ptr<Line> line = openLine(encoding.line, LineDirection::send);
  for (int sends = 0; sends < encoding.repeatCount; ++sends) {
    // The pause falls only between sends. Three sends at 100 ms wait twice, 200 ms in all, and a
    // single send does not wait.
    if (sends > 0 && !StopSignals::pause(encoding.repeatInterval)) {
      StopSignals::throwIfReceived();
    }
    // If this throws, the frames of this send are not printed, though those of earlier sends
    // already are.
    line->send(frames);
    if (!encoding.quiet) {
      printFrames(output, frames);
      // Flushed on every round, so that a reader sees the frames before the next pause and not in
      // one block at the end.
      output.flush();
    }
  }
}

}  // namespace

// The span views the constant table, which lives as long as the program, so callers may keep it.
std::span<const ToolCommand> toolCommands() noexcept {
  return commands;
}

// The text has to agree with what parseEncoding and parseAnyCodeInputs accept, since neither is
// derived from the other.
std::string commandSynopsis(const ToolCommand& command) {
  std::string synopsis(command.name);
  switch (command.inputs) {
    case CommandInputs::none:
      break;
    case CommandInputs::panAndTilt:
      synopsis += " PAN TILT";
      break;
    case CommandInputs::preset:
      synopsis += " N";
      break;
    case CommandInputs::anyCode:
      synopsis += " N [--preset N] [--pan N] [--tilt N]";
      break;
  }
  return synopsis;
}

namespace {

int runEncodeCommand(ArgumentCursor& arguments, ToolStreams& streams) {
  // Not const, because the module writes the frame bytes and their length into encoding.request.
  Encoding encoding = parseEncoding(arguments);
  const ModuleLibrary module(encoding.modulePath ? *encoding.modulePath : defaultModulePath());
  // Only an answer of 1 counts as success; any other value is reported as a refusal.
  if (module.getControlCode(encoding.code, encoding.request) != 1) {
    throw ToolError(exitRefusedOrInvalid, "the module refused " + describeRequest(encoding));
  }
  const std::int32_t length = encoding.request.codeLength;
  // The length comes from the module, so it is checked before a span is built on it. The sign is
  // tested first, because -1 cast to size_t would become a huge number.
  if (length <= 0 || static_cast<std::size_t>(length) > sizeof encoding.request.code) {
    throw ToolError(exitUnavailable,
                    "the module answered with an impossible length " + std::to_string(length));
  }
  // A view into encoding and not a copy, so encoding must outlive the printing and sending below.
  const std::span<const std::uint8_t> frames(encoding.request.code,
                                             static_cast<std::size_t>(length));
  if (encoding.line.chosen()) {
    sendOnLine(encoding, frames, streams.output);
  } else {
    printFrames(streams.output, frames);
  }
  return exitSuccess;
}

// Four of these are taken by parseLeadingOptions and three, --device, --connect and --baud, by
// takeLineOption. An option added there needs an entry here, and the array size must grow with it.
constexpr std::array<std::string_view, 7> valueOptions{
    "--module", "--address", "--device", "--connect", "--baud", "--repeat", "--interval"};
constexpr std::array<std::string_view, 1> flagOptions{"--quiet"};

}  // namespace

// The limits and defaults in the text are written by hand. They repeat mostRepeats,
// longestIntervalMs and the initial values in Encoding, so change them together.
const Subcommand encodeSubcommand{
    "",
    "[--module PATH] [--address N] [--device PATH [--baud RATE] |\n"
    "              --connect tcp:HOST:PORT] [--repeat N] [--interval MS] [--quiet]\n"
    "              COMMAND [ARGS]",
    "Loads the Pelco-P module as a host does, asks it for the frames of one command and\n"
    "prints each frame on its own line as hex bytes. With --device it also sends them on\n"
    "a serial line, raw at 8 data bits, no parity, one stop bit and no flow control;\n"
    "with --connect, on the raw TCP port of a serial device server.\n"
    "\n"
    "  --module PATH  the module to load, a regular file (default: the one installed\n"
    "                 beside pelcop)\n"
    "  --address N    the dome's Pelco-P address, 0 to 255 (default 0)\n"
    "  --device PATH  the serial line to send the frames on, such as /dev/ttyUSB0\n"
    "  --baud RATE    its rate: 1200, 2400, 4800, 9600 or 19200 (default 4800)\n"
    "  --connect tcp:HOST:PORT\n"
    "                 the device server to send the frames to, instead of a device\n"
    "  --repeat N     send the frames N times, 1 to 1000000 (default 1)\n"
    "  --interval MS  pause between two sends, 0 to 3600000 milliseconds (default 100)\n"
    "  --quiet        send without printing the frames\n"
    "--baud goes with --device only; --repeat, --interval and --quiet with a line.\n"
    "Exit status: 0 frames produced (and sent), 1 the module had nothing to send,\n"
    "2 bad arguments, 3 the module, the line or the output could not be used,\n"
    "128 + N when signal N ended the run (the line is left as it was found).\n",
    valueOptions,
    flagOptions,
    &runEncodeCommand};

}  // namespace pelcop::tool
