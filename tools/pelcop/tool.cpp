/*
 * Takes the tool's command line from its words to an exit code. runTool calls runSubcommand, which
 * answers the general help and version requests itself or picks a row of the subcommand table and
 * calls its run function with the remaining words. Failures travel up as exceptions, are turned
 * into ToolError on the way, and end in report, which writes the message. The chosen subcommand's
 * name is handed back through a reference, so that it is known even when the run throws.
 */
#include "tools/pelcop/tool.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <string>

#include "tools/pelcop/arguments.h"
#include "tools/pelcop/decode_command.h"
#include "tools/pelcop/dome_command.h"
#include "tools/pelcop/encode_command.h"
#include "tools/pelcop/line.h"
#include "tools/pelcop/module_library.h"
#include "tools/pelcop/monitor_command.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

// Every subcommand, in the order --help shows them; the first is the default.
constexpr std::array<const Subcommand*, 4> subcommandTable{&encodeSubcommand, &decodeSubcommand,
                                                           &monitorSubcommand, &domeSubcommand};

// Looks through the value options of all subcommands, because the subcommand is not known yet
// while the words are scanned. An option that takes a value in one subcommand therefore hides the
// word behind it whichever subcommand is meant.
bool takesValue(std::string_view word) {
  return std::any_of(subcommandTable.begin(), subcommandTable.end(), [word](const Subcommand* row) {
    return std::find(row->valueOptions.begin(), row->valueOptions.end(), word) !=
           row->valueOptions.end();
  });
}

// The subcommand is named by the first word that is neither an option nor an option's value;
// any other word there is an encoding command's name.
const Subcommand& subcommandOf(std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is not an option here: it ends the search like any other plain word.
    if (word.size() > 1 && word[0] == '-') {
      if (takesValue(word)) {
        // Steps over the value, so that one spelled like a subcommand does not select it. When the
        // option is the last word, the loop simply ends.
        ++i;
      }
      continue;
    }
    for (const Subcommand* row : subcommandTable) {
      // The default row has an empty name; without the first test an empty argument would match it
      // and be removed instead of reaching the subcommand.
      if (!row->name.empty() && row->name == word) {
        // This invalidates `word`, which refers into the vector, so it must not be read
        // afterwards.
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        return *row;
      }
    }
    break;
  }
  return *subcommandTable.front();
}

std::string programName(std::string_view subcommand) {
  return subcommand.empty() ? "pelcop" : "pelcop " + std::string(subcommand);
}

void printUsage(Output& output) {
  output << "Usage:";
  for (const Subcommand* row : subcommandTable) {
    // The default row comes first and shares the line with "Usage:"; the padding puts the later
    // rows under it.
    output << (row->name.empty() ? " pelcop " : "       pelcop ") << row->synopsis;
    output.endLine();
  }
  output << "       pelcop --help | --version";
  output.endLine();
  for (const Subcommand* row : subcommandTable) {
    output.endLine();
    output << row->help;
    // The command list belongs to encoding, the default, so it follows that row's help.
    if (row->name.empty()) {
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
  // These count as general requests only as the very first word. Behind a subcommand's word, help
  // is handled further down.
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
  // Set before the run, so that a failure inside it is reported under this name. Failures before
  // this point are reported as plain "pelcop".
  subcommandName = row.name;
  // The subcommand's own word is already gone from `words`, so one remaining word means help was
  // all that was asked for.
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
    // The exit code alone is not enough: a plain ToolError may carry exitUsage too, for an input
    // that cannot be read, and the hint would not help there.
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

std::span<const Subcommand* const> subcommands() noexcept {
  return subcommandTable;
}

int runTool(const std::vector<std::string>& arguments, ToolStreams& streams) noexcept {
  std::string_view subcommandName;
  try {
    // Two levels are needed because a handler's own throw is not caught by its sibling handlers:
    // the inner try turns failures into ToolError, the outer one reports them.
    try {
      const int exitCode = runSubcommand(arguments, streams, subcommandName);
      // Flushed inside the try, so that output which cannot be written turns into a failure
      // instead of a success code.
      streams.output.flush();
      streams.errors.flush();
      return exitCode;
    } catch (const std::bad_alloc&) {
      // If there is no memory for this message either, the outer catch-all still returns 3.
      throw ToolError(exitUnavailable, "out of memory");
    } catch (const ToolError&) {
      // Must stand before the std::exception handler, which would also match a ToolError and
      // replace its exit code with 3.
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
