#include "tools/pelcop/encode_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "pelcop.h"
#include "protocol/frame.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/module_library.h"
#include "tools/pelcop/serial_line.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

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

constexpr std::int64_t int32Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t mostRepeats = 1'000'000;
constexpr std::int64_t longestIntervalMs = 3'600'000;

// What one encoding run is asked to do.
struct Encoding {
  std::optional<std::string> modulePath;  // unset: the module beside the tool
  const ToolCommand* command = nullptr;
  ControlRequest request{};
  std::int32_t code = 0;

  // Sending on a serial line as well as printing.
  std::optional<std::string> devicePath;
  int baudRate = defaultBaudRate;
  int repeatCount = 1;
  std::chrono::milliseconds repeatInterval{100};  // pause between one send and the next
  bool quiet = false;                             // send without printing
};

std::int32_t parseInt32(std::string_view what, std::string_view text) {
  return static_cast<std::int32_t>(parseInteger(what, text, int32Lowest, int32Highest));
}

int parseBaudRate(std::string_view text) {
  const auto rate = static_cast<int>(parseInteger("--baud", text, int32Lowest, int32Highest));
  if (std::find(supportedBaudRates.begin(), supportedBaudRates.end(), rate) ==
      supportedBaudRates.end()) {
    throw UsageError("--baud: " + quotedExcerpt(text) + " is not a supported rate " +
                     supportedRatesText());
  }
  return rate;
}

const ToolCommand* commandNamed(std::string_view name) {
  const auto* found = std::find_if(commands.begin(), commands.end(),
                                   [name](const ToolCommand& entry) { return entry.name == name; });
  return found != commands.end() ? found : nullptr;
}

// The options before the command name. Returns the first option that only goes with --device.
std::optional<std::string> parseLeadingOptions(ArgumentCursor& arguments, Encoding& encoding) {
  std::optional<std::string> deviceOption;
  const auto noteDeviceOption = [&deviceOption](std::string_view option) {
    deviceOption = deviceOption.value_or(std::string(option));
  };
  while (!arguments.done() && arguments.atOption()) {
    if (auto path = arguments.takeOption("--module")) {
      encoding.modulePath = *path;
    } else if (auto address = arguments.takeOption("--address")) {
      encoding.request.address =
          static_cast<std::uint8_t>(parseInteger("--address", *address, 0, 255));
    } else if (auto device = arguments.takeOption("--device")) {
      encoding.devicePath = *device;
    } else if (auto baud = arguments.takeOption("--baud")) {
      encoding.baudRate = parseBaudRate(*baud);
      noteDeviceOption("--baud");
    } else if (auto repeat = arguments.takeOption("--repeat")) {
      encoding.repeatCount = static_cast<int>(parseInteger("--repeat", *repeat, 1, mostRepeats));
      noteDeviceOption("--repeat");
    } else if (auto interval = arguments.takeOption("--interval")) {
      encoding.repeatInterval =
          std::chrono::milliseconds(parseInteger("--interval", *interval, 0, longestIntervalMs));
      noteDeviceOption("--interval");
    } else if (arguments.takeFlag("--quiet")) {
      encoding.quiet = true;
      noteDeviceOption("--quiet");
    } else {
      arguments.refuseNext();
    }
  }
  return deviceOption;
}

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
  if (deviceOption && !encoding.devicePath) {
    throw UsageError(*deviceOption + ": only with --device");
  }
  if (arguments.done()) {
    throw UsageError("missing command");
  }
  const std::string name = arguments.take();
  encoding.command = commandNamed(name);
  if (encoding.command == nullptr) {
    throw UsageError("unknown command " + quotedExcerpt(name));
  }
  encoding.code = encoding.command->code;
  switch (encoding.command->inputs) {
    case CommandInputs::none:
      break;
    case CommandInputs::panAndTilt:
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
      text = "code " + code + " with preset " + std::to_string(request.preset) + ", pan " +
             std::to_string(request.panSpeed) + " and tilt " + std::to_string(request.tiltSpeed);
      break;
  }
  return text + " at address " + std::to_string(request.address);
}

// Each 8-byte frame on its own line as upper-case hex bytes separated by one space.
void printFrames(Output& output, std::span<const std::uint8_t> bytes) {
  for (std::size_t first = 0; first < bytes.size(); first += PelcoPFrame::size) {
    const std::size_t count = std::min(PelcoPFrame::size, bytes.size() - first);
    output << formatHexBytes(bytes.subspan(first, count));
    output.endLine();
  }
}

// Prints the frames after each send, so that the lines shown are the sends that went out.
void sendOnDevice(const Encoding& encoding, std::span<const std::uint8_t> frames, Output& output) {
  SerialLine line(*encoding.devicePath, encoding.baudRate);
  for (int sends = 0; sends < encoding.repeatCount; ++sends) {
    if (sends > 0) {
      std::this_thread::sleep_for(encoding.repeatInterval);
    }
    line.send(frames);
    if (!encoding.quiet) {
      printFrames(output, frames);
      output.flush();
    }
  }
}

}  // namespace

std::span<const ToolCommand> toolCommands() noexcept {
  return commands;
}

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

int runEncodeCommand(ArgumentCursor& arguments, ToolStreams& streams) {
  Encoding encoding = parseEncoding(arguments);
  const ModuleLibrary module(encoding.modulePath ? *encoding.modulePath : defaultModulePath());
  if (module.getControlCode(encoding.code, encoding.request) != 1) {
    throw ToolError(exitRefusedOrInvalid, "the module refused " + describeRequest(encoding));
  }
  const std::int32_t length = encoding.request.codeLength;
  if (length <= 0 || static_cast<std::size_t>(length) > sizeof encoding.request.code) {
    throw ToolError(exitUnavailable,
                    "the module answered with an impossible length " + std::to_string(length));
  }
  const std::span<const std::uint8_t> frames(encoding.request.code,
                                             static_cast<std::size_t>(length));
  if (encoding.devicePath) {
    sendOnDevice(encoding, frames, streams.output);
  } else {
    printFrames(streams.output, frames);
  }
  return exitSuccess;
}

}  // namespace pelcop::tool
