#ifndef PELCOP_TOOLS_PELCOP_TOOL_H
#define PELCOP_TOOLS_PELCOP_TOOL_H

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelcop::tool {

class ArgumentCursor;
class Output;

// The tool's exit codes, the same for every subcommand.
enum ExitCode : int {
  exitSuccess = 0,           // frames produced (and sent), or every byte decoded was in a frame
  exitRefusedOrInvalid = 1,  // the module had nothing to send, or the input held invalid bytes
  exitUsage = 2,             // bad arguments, or an input that cannot be opened or read
  exitUnavailable = 3,       // the module, the line or the output could not be used
  exitInterrupted = 128      // plus the signal's number: a signal ended the run
};

// A failure that ends the run: its message goes to standard error after "pelcop[ SUBCOMMAND]: ",
// and the tool exits with its code. An empty message ends the run quietly.
class ToolError : public std::runtime_error {
 public:
  ToolError(ExitCode exitCode, const std::string& message)
      : std::runtime_error(message), exitCode_(exitCode) {}
  ExitCode exitCode() const noexcept { return exitCode_; }

 private:
  ExitCode exitCode_;
};

// A command-line mistake, with a message that names the argument.
class UsageError : public ToolError {
 public:
  explicit UsageError(const std::string& message) : ToolError(exitUsage, message) {}
};

// What a subcommand reads and writes: standard input as a descriptor, and the checked outputs.
struct ToolStreams {
  int input;
  Output& output;
  Output& errors;
};

// One row of the tool: the word that selects it, what --help shows, its options (those that take
// a value let the word be found behind them) and what it does. The subcommand gets every argument
// but its own word.
struct Subcommand {
  std::string_view name;  // empty: encoding by command name, the default
  std::string_view synopsis;
  std::string_view help;
  std::span<const std::string_view> valueOptions;
  std::span<const std::string_view> flagOptions;
  int (*run)(ArgumentCursor& arguments, ToolStreams& streams);
};

// Every subcommand; each is defined beside what it does.
std::span<const Subcommand* const> subcommands() noexcept;

// One run of the tool on the arguments after the program name; returns the exit code. Every
// failure, a failed write included, ends as a message on `streams.errors` and its exit code.
int runTool(const std::vector<std::string>& arguments, ToolStreams& streams) noexcept;

}  // namespace pelcop::tool

#endif
