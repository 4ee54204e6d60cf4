#include "tools/pelcop/tool.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <string>

#include "tools/pelcop/arguments.h"
#include "tools/pelcop/decode_command.h"
#include "tools/pelcop/encode_command.h"
#include "tools/pelcop/module_library.h"
#include "tools/pelcop/serial_line.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

constexpr std::array<std::string_view, 6> encodeValueOptions{"--module", "--address", "--device",
                                                             "--baud",   "--repeat",  "--interval"};
constexpr std::array<std::string_view, 1> encodeFlagOptions{"--quiet"};
constexpr std::array<std::string_view, 1> decodeValueOptions{"--raw"};

constexpr std::array subcommandTable{
    Subcommand{
        "",
        "[--module PATH] [--address N] [--device PATH [--baud RATE] [--repeat N]\n"
        "              [--interval MS] [--quiet]] COMMAND [ARGS]",
        "Loads the Pelco-P module as a host does, asks it for the frames of one command and\n"
        "prints each frame on its own line as hex bytes. With --device it also sends them on\n"
        "a serial line, raw at 8 data bits, no parity, one stop bit and no flow control.\n"
        "\n"
        "  --module PATH  the module to load, a regular file (default: the one installed\n"
        "                 beside pelcop)\n"
        "  --address N    the dome's Pelco-P address, 0 to 255 (default 0)\n"
        "  --device PATH  the serial line to send the frames on, such as /dev/ttyUSB0\n"
        "  --baud RATE    its rate: 2400, 4800 or 9600 (default 4800)\n"
        "  --repeat N     send the frames N times, 1 to 1000000 (default 1)\n"
        "  --interval MS  pause between two sends, 0 to 3600000 milliseconds (default 100)\n"
        "  --quiet        send without printing the frames\n"
        "--baud, --repeat, --interval and --quiet go with --device only.\n"
        "Exit status: 0 frames produced (and sent), 1 the module had nothing to send,\n"
        "2 bad arguments, 3 the module, the device or the output could not be used.\n",
        encodeValueOptions, encodeFlagOptions, &runEncodeCommand},
    Subcommand{
        "decode",
        "decode HEX... | - | --raw FILE",
        "Describes the Pelco-P frames in captured bytes, one line per frame, and reports on\n"
        "standard error the bytes that belong to no valid frame, with their offsets.\n"
        "\n"
        "  HEX...      hex bytes in either case, with or without spaces: A0 03 00 04 1F 00 AF 17\n"
        "  -           read hex text from standard input\n"
        "  --raw FILE  read raw binary bytes from FILE, or from standard input when FILE is -\n"
        "Each line is written as soon as its finding is certain. Hex arguments that are not\n"
        "hex are refused before anything is decoded; hex text on standard input is decoded\n"
        "as it comes, so a bad word there ends the run after the lines already written.\n"
        "Exit status: 0 every byte belongs to a valid frame, 1 some bytes did not, 2 bad\n"
        "arguments, text that is not hex or an input that cannot be read, 3 the output\n"
        "could not be written.\n",
        decodeValueOptions,
        {},
        &runDecodeCommand},
};

bool takesValue(std::string_view word) {
  return std::any_of(subcommandTable.begin(), subcommandTable.end(), [word](const Subcommand& row) {
    return std::find(row.valueOptions.begin(), row.valueOptions.end(), word) !=
           row.valueOptions.end();
  });
}

// The subcommand is named by the first word that is neither an option nor an option's value;
// any other word there is an encoding command's name.
const Subcommand& subcommandOf(std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() > 1 && word[0] == '-') {
      if (takesValue(word)) {
        ++i;
      }
      continue;
    }
    for (const Subcommand& row : subcommandTable) {
      if (!row.name.empty() && row.name == word) {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        return row;
      }
    }
    break;
  }
  return subcommandTable.front();
}

std::string programName(std::string_view subcommand) {
  return subcommand.empty() ? "pelcop" : "pelcop " + std::string(subcommand);
}

void printUsage(Output& output) {
  output << "Usage:";
  for (const Subcommand& row : subcommandTable) {
    output << (row.name.empty() ? " pelcop " : "       pelcop ") << row.synopsis;
    output.endLine();
  }
  output << "       pelcop --help | --version";
  output.endLine();
  for (const Subcommand& row : subcommandTable) {
    output.endLine();
    output << row.help;
    if (row.name.empty()) {
      output << "\nCommands:\n";
      for (const ToolCommand& command : toolCommands()) {
        output << "  " << commandSynopsis(command) << "\n      " << command.summary;
        if (command.inputs != CommandInputs::anyCode) {
          output << " (code " << static_cast<std::uint64_t>(command.code) << ")";
        }
        output.endLine();
      }
    }
  }
}

int runSubcommand(std::vector<std::string> words, ToolStreams& streams,
                  std::string_view& subcommandName) {
  if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "--version")) {
    if (words.size() != 1) {
      throw UsageError(words[0] + " takes no other arguments");
    }
    if (words[0] == "--version") {
      streams.output << "pelcop " << PELCOP_VERSION;
      streams.output.endLine();
    } else {
      printUsage(streams.output);
    }
    return exitSuccess;
  }
  const Subcommand& row = subcommandOf(words);
  subcommandName = row.name;
  if (!row.name.empty() && words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    streams.output << "Usage: pelcop " << row.synopsis << "\n\n" << row.help;
    return exitSuccess;
  }
  ArgumentCursor arguments(row.name, std::move(words));
  try {
    return row.run(arguments, streams);
  } catch (const ModuleError& error) {
    throw ToolError(exitUnavailable, error.what());
  } catch (const DeviceError& error) {
    throw ToolError(exitUnavailable, error.what());
  }
}

// Says why the run ended, after what was written before it. Returns the exit code, which is 3
// when even the message cannot be written.
int report(const ToolError& error, std::string_view subcommandName, ToolStreams& streams) {
  try {
    streams.output.flush();
  } catch (const ToolError&) {
    // The failure at hand is the one to report.
  }
  if (std::string_view(error.what()).empty()) {
    return error.exitCode();
  }
  try {
    streams.errors << programName(subcommandName) << ": " << error.what();
    streams.errors.endLine();
    if (error.exitCode() == exitUsage && dynamic_cast<const UsageError*>(&error) != nullptr) {
      streams.errors << "Try '" << programName(subcommandName) << " --help'.";
      streams.errors.endLine();
    }
    streams.errors.flush();
  } catch (const ToolError&) {
    return exitUnavailable;
  }
  return error.exitCode();
}

}  // namespace

std::span<const Subcommand> subcommands() noexcept {
  return subcommandTable;
}

int runTool(const std::vector<std::string>& arguments, ToolStreams& streams) noexcept {
  std::string_view subcommandName;
  try {
    try {
      const int exitCode = runSubcommand(arguments, streams, subcommandName);
      streams.output.flush();
      streams.errors.flush();
      return exitCode;
    } catch (const std::bad_alloc&) {
      throw ToolError(exitUnavailable, "out of memory");
    } catch (const ToolError&) {
      throw;
    } catch (const std::exception& error) {
      throw ToolError(exitUnavailable, error.what());
    }
  } catch (const ToolError& error) {
    return report(error, subcommandName, streams);
  } catch (...) {
    return exitUnavailable;
  }
}

}  // namespace pelcop::tool
