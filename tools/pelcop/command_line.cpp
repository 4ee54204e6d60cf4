/*
 * Turns the words after the program name into an Invocation, and builds the help text from the
 * same command table it parses with. Options come first, in any order; the first word that isn't
 * one names the command, and what follows is read by that command's own rules. One cursor goes
 * through the words from left to right, shared by the main loop and the command parsers, so each
 * takes up where the last one stopped. Bad input ends in a UsageError, with no Invocation
 * returned.
 */
#include "tools/pelcop/command_line.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <sstream>
#include <string_view>

#include "tools/pelcop/command_table.h"
#include "tools/pelcop/integer_argument.h"

namespace pelcop::tool {
namespace {

constexpr std::int64_t int32Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t mostRepeats = 1'000'000;
constexpr std::int64_t longestIntervalMs = 3'600'000;

// The bounds handed over are those of int32, so a value inside them is unchanged by the cast.
std::int32_t parseInt32(std::string_view what, std::string_view text) {
  return static_cast<std::int32_t>(parseIntegerArgument(what, text, int32Lowest, int32Highest));
}

int parseBaudRate(std::string_view text) {
  const auto rate =
      static_cast<int>(parseIntegerArgument("--baud", text, int32Lowest, int32Highest));
  // The int32 range above only makes the value fit an int; this list decides which rates are
  // allowed. The message spells the rates out by hand, so it has to change with the list.
  if (std::find(supportedBaudRates.begin(), supportedBaudRates.end(), rate) ==
      supportedBaudRates.end()) {
    throw UsageError("--baud: '" + std::string(text) +
                     "' is not a supported rate (2400, 4800 or 9600)");
  }
  return rate;
}

// Walks the arguments; options take their value as the next word or after '='.
class ArgumentCursor {
 public:
  explicit ArgumentCursor(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool done() const { return next_ == arguments_.size(); }
  // Needs a word left, as take() does: neither checks bounds.
  const std::string& peek() const { return arguments_[next_]; }
  std::string take() { return arguments_[next_++]; }

  // When the next word is `option` or `option=VALUE`, consumes it and returns the value.
  std::optional<std::string> takeOption(std::string_view option) {
    const std::string& word = peek();
    if (word == option) {
      ++next_;
      if (done()) {
        throw UsageError(std::string(option) + ": missing value");
      }
      // The next word is the value whatever it looks like: '--pan -20' gives -20, and '--module
      // --quiet' takes '--quiet' as the path.
      return take();
    }
    // '--baud=9600' has its '=' at index 6, the length of '--baud', so the value starts at 7.
    // '--bauds' fails the test, and '--baud=' gives an empty value.
    if (word.size() > option.size() && word.compare(0, option.size(), option) == 0 &&
        word[option.size()] == '=') {
      ++next_;
      return word.substr(option.size() + 1);
    }
    return std::nullopt;
  }

  std::vector<std::string> takeRest() {
    std::vector<std::string> rest(arguments_.begin() + static_cast<std::ptrdiff_t>(next_),
                                  arguments_.end());
    next_ = arguments_.size();
    return rest;
  }

  // Options aren't recognised here, which lets a negative speed through as a plain word, such as
  // the -50 in 'move -50 20'.
  std::string takePositional(const std::string& command, std::string_view what) {
    if (done()) {
      throw UsageError(command + ": missing " + std::string(what));
    }
    return take();
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

// N must come first; the options may follow in any order, and when one is given twice the last
// value stands. Inputs left out keep the 0 that Invocation starts with.
void parseAnyCodeInputs(ArgumentCursor& cursor, Invocation& invocation) {
  invocation.code = parseInt32("code", cursor.takePositional("code", "N"));
  while (!cursor.done()) {
    if (auto preset = cursor.takeOption("--preset")) {
      invocation.preset = parseInt32("--preset", *preset);
    } else if (auto pan = cursor.takeOption("--pan")) {
      invocation.panSpeed = parseInt32("--pan", *pan);
    } else if (auto tilt = cursor.takeOption("--tilt")) {
      invocation.tiltSpeed = parseInt32("--tilt", *tilt);
    } else {
      throw UsageError("code: unexpected argument '" + cursor.peek() + "'");
    }
  }
}

void parseCommand(ArgumentCursor& cursor, Invocation& invocation) {
  const ToolCommand* entry = findCommand(invocation.commandName);
  if (entry == nullptr) {
    throw UsageError("unknown command '" + invocation.commandName + "'");
  }
  invocation.code = entry->code;
  const std::string& name = invocation.commandName;
  switch (entry->inputs) {
    case CommandInputs::none:
      break;
    case CommandInputs::panAndTilt:
      invocation.panSpeed = parseInt32(name + " PAN", cursor.takePositional(name, "PAN"));
      invocation.tiltSpeed = parseInt32(name + " TILT", cursor.takePositional(name, "TILT"));
      break;
    case CommandInputs::preset:
      invocation.preset = parseInt32(name + " N", cursor.takePositional(name, "N"));
      break;
    case CommandInputs::anyCode:
      parseAnyCodeInputs(cursor, invocation);
      break;
  }
  // The cases above take just the words they need, so a leftover is an error: 'stop 5' fails on
  // '5'. After parseAnyCodeInputs none can be left.
  if (!cursor.done()) {
    throw UsageError(name + ": unexpected argument '" + cursor.peek() + "'");
  }
}

}  // namespace

Invocation parseCommandLine(const std::vector<std::string>& arguments) {
  Invocation invocation;
  ArgumentCursor cursor(arguments);
  std::optional<std::string> firstDeviceOption;  // given without --device, it has no effect
  const auto noteDeviceOption = [&firstDeviceOption](std::string_view option) {
    // value_or keeps the first name noted, so '--quiet --baud 2400' without a device complains of
    // --quiet.
    firstDeviceOption = firstDeviceOption.value_or(std::string(option));
  };
  while (!cursor.done()) {
    const std::string& word = cursor.peek();
    // Help and version end the parsing at once: what follows goes unread and the checks after the
    // loop are skipped, but a bad option before them has already thrown.
    if (word == "--help" || word == "-h") {
      invocation.action = Invocation::Action::help;
      return invocation;
    }
    if (word == "--version") {
      invocation.action = Invocation::Action::version;
      return invocation;
    }
    if (auto path = cursor.takeOption("--module")) {
      invocation.modulePath = *path;
    } else if (auto address = cursor.takeOption("--address")) {
      invocation.address =
          static_cast<std::uint8_t>(parseIntegerArgument("--address", *address, 0, 255));
    } else if (auto device = cursor.takeOption("--device")) {
      invocation.devicePath = *device;
    } else if (auto baud = cursor.takeOption("--baud")) {
      invocation.baudRate = parseBaudRate(*baud);
      noteDeviceOption("--baud");
    } else if (auto repeat = cursor.takeOption("--repeat")) {
      invocation.repeatCount =
          static_cast<int>(parseIntegerArgument("--repeat", *repeat, 1, mostRepeats));
      noteDeviceOption("--repeat");
    } else if (auto interval = cursor.takeOption("--interval")) {
      invocation.repeatInterval = std::chrono::milliseconds(
          parseIntegerArgument("--interval", *interval, 0, longestIntervalMs));
      noteDeviceOption("--interval");
    } else if (word == "--quiet") {
      cursor.take();
      invocation.quiet = true;
      noteDeviceOption("--quiet");
    } else if (!word.empty() && word[0] == '-' && word != "-") {
      throw UsageError("unknown option '" + word + "'");
    } else {
      // The word stays in the cursor, to be taken as the command name. An empty word or a lone '-'
      // also ends up here, and parseCommand then turns it down as unknown.
      break;
    }
  }
  // Checked after the loop, since --device may come later than the options that need it.
  if (firstDeviceOption && !invocation.devicePath) {
    throw UsageError(*firstDeviceOption + ": only with --device");
  }
  if (cursor.done()) {
    throw UsageError("missing command");
  }
  invocation.commandName = cursor.take();
  // decode isn't in the command table, so it must be caught before parseCommand, which would call
  // it unknown. Its words are passed on unread, options included.
  if (invocation.commandName == "decode") {
    if (invocation.devicePath) {
      throw UsageError("decode: --device only goes with commands that send");
    }
    invocation.action = Invocation::Action::decode;
    invocation.decodeArguments = cursor.takeRest();
    return invocation;
  }
  parseCommand(cursor, invocation);
  return invocation;
}

// Ranges and defaults are written out by hand in this text, so they have to change together with
// mostRepeats, longestIntervalMs and the defaults in Invocation. Only the list of commands, decode
// aside, follows the table.
std::string usageText() {
  std::ostringstream text;
  text << "Usage: pelcop [--module PATH] [--address N] COMMAND [ARGS]\n"
          "       pelcop --device PATH [--baud RATE] [--repeat N] [--interval MS] [--quiet]\n"
          "              [--module PATH] [--address N] COMMAND [ARGS]\n"
          "       pelcop decode HEX... | - | --raw FILE\n"
          "\n"
          "Loads the Pelco-P module as a host does, asks it for the frames of one command and\n"
          "prints each frame on its own line as hex bytes. With --device it also sends them on\n"
          "a serial line, raw at 8 data bits, no parity, one stop bit and no flow control.\n"
          "\n"
          "Options:\n"
          "  --module PATH  the module to load (default: the one installed beside pelcop)\n"
          "  --address N    the dome's Pelco-P address, 0 to 255 (default 0)\n"
          "  --device PATH  the serial line to send the frames on, such as /dev/ttyUSB0\n"
          "  --baud RATE    its rate: 2400, 4800 or 9600 (default 4800)\n"
          "  --repeat N     send the frames N times, 1 to 1000000 (default 1)\n"
          "  --interval MS  pause between two sends, 0 to 3600000 milliseconds (default 100)\n"
          "  --quiet        send without printing the frames\n"
          "  --version      show the version\n"
          "  --help         show this text\n"
          "--baud, --repeat, --interval and --quiet go with --device only.\n"
          "\n"
          "Commands:\n";
  for (const ToolCommand& entry : commandTable()) {
    std::string synopsis(entry.name);
    switch (entry.inputs) {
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
    text << "  " << synopsis << "\n      " << entry.summary;
    if (entry.inputs != CommandInputs::anyCode) {
      text << " (code " << entry.code << ")";
    }
    text << "\n";
  }
  text << "  decode HEX... | - | --raw FILE\n"
          "      explain captured Pelco-P bytes (see 'pelcop decode --help')\n"
          "\n"
          "Exit status: 0 bytes produced (and sent, with --device), 1 the module had nothing to\n"
          "send, 2 bad arguments, 3 the module could not be loaded or the device could not be\n"
          "used.\n";
  return text.str();
}

}  // namespace pelcop::tool
