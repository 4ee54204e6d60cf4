// The tool on streams and files that fail: every failed read or write is its message and its exit
// code, never success and never an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"

namespace pelcop {
namespace {

using testing::ProgramResult;
using testing::ProgramStreams;
using testing::StreamEnd;

// The cause after the colon is the system's text for ENOSPC. Each case puts its own prefix in
// front, and the newline belongs to the text because standard error is compared whole.
constexpr const char* fullMessage = "cannot write the output: No space left on device\n";
const std::string stopFrames = "A0 00 00 00 00 00 AF 0F\n";

// A megabyte of raw frames: far more output than one write carries.
std::string rawFrames() {
  std::string frames;
  for (int i = 0; i < 131072; ++i) {
    // The length is given because the frame holds zero bytes: without it, append would stop at the
    // first of them and add only A0 03. The 131072 copies of 8 bytes make 1,048,576 bytes, all of
    // them whole frames.
    frames.append("\xA0\x03\x00\x04\x1F\x00\xAF\x17", 8);
  }
  return frames;
}

// A folder of its own with a FIFO in it, removed when the object goes.
class Scratch {
 public:
  // The process ID in the name keeps test programs that run side by side out of each other's
  // folder. Within one process the name is the same each time, so only one Scratch may live at a
  // time: the second mkfifo would find the name taken and the constructor would throw.
  Scratch()
      : folder_(std::filesystem::path(::testing::TempDir()) /
                ("pelcop-failed-io-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    if (::mkfifo(fifo().c_str(), 0600) != 0) {
      throw std::runtime_error("cannot create a FIFO");
    }
  }
  ~Scratch() { std::filesystem::remove_all(folder_); }
  // A copy would name the same folder, and the first of the two to go would remove it under the
  // other.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string folder() const { return folder_.string(); }
  std::string fifo() const { return (folder_ / "fifo").string(); }

 private:
  std::filesystem::path folder_;
};

// One run of the tool and what must come of it. Rows fill it by position, so the order of the
// fields matters, and {} for the streams leaves them at their defaults. In the table, exit code 2
// goes with input that cannot be read, 3 with output or errors that cannot be written and with a
// module that is refused.
struct FailedIo {
  std::string what;
  std::vector<std::string> arguments;
  ProgramStreams streams;
  int exitCode;
  std::string errors;  // all of standard error, when it is captured
};

ProgramStreams withOutput(StreamEnd output, std::string input = {}) {
  ProgramStreams streams;
  streams.output = output;
  streams.input = std::move(input);
  return streams;
}

ProgramStreams withErrors(StreamEnd errors) {
  ProgramStreams streams;
  streams.errors = errors;
  return streams;
}

// The closed cases pass no path. The folder cases do, because a folder can be opened for reading
// and fails only at the first read.
ProgramStreams withInput(StreamEnd inputEnd, std::optional<std::string> inputPath = {}) {
  ProgramStreams streams;
  streams.inputEnd = inputEnd;
  streams.inputPath = std::move(inputPath);
  return streams;
}

TEST(FailedIo, EndsWithItsMessageAndExitCode) {
  // Declared before the table, which copies its paths, and alive until the last run has ended, so
  // the folder and the FIFO are there when the tool meets them.
  const Scratch scratch;
  // A few slashes would name the root folder, but 100000 of them pass the system's limit on path
  // length, so opening fails on the length alone. The message must shorten the name and give its
  // length.
  const std::string longName(100000, '/');
  const FailedIo cases[] = {
      {"a full disk",
       {"stop"},
       withOutput(StreamEnd::full),
       3,
       std::string("pelcop: ") + fullMessage},
      {"a full disk",
       {"--help"},
       withOutput(StreamEnd::full),
       3,
       std::string("pelcop: ") + fullMessage},
      {"a full disk",
       {"--version"},
       withOutput(StreamEnd::full),
       3,
       std::string("pelcop: ") + fullMessage},
      {"a full disk",
       {"decode", "A0", "01", "00", "00", "00", "00", "AF", "0E"},
       withOutput(StreamEnd::full),
       3,
       std::string("pelcop decode: ") + fullMessage},
      {"a full disk",
       {"decode", "--help"},
       withOutput(StreamEnd::full),
       3,
       std::string("pelcop decode: ") + fullMessage},
      {"a full disk in mid-stream",
       {"decode", "--raw", "-"},
       withOutput(StreamEnd::full, rawFrames()),
       3,
       std::string("pelcop decode: ") + fullMessage},
      {"a closed output",
       {"stop"},
       withOutput(StreamEnd::closed),
       3,
       "pelcop: cannot write the output: Bad file descriptor\n"},
      {"a closed output",
       {"decode", "--raw", "-"},
       withOutput(StreamEnd::closed, rawFrames()),
       3,
       "pelcop decode: cannot write the output: Bad file descriptor\n"},
      // A reader that went away ends the run quietly, as Unix filters stop.
      {"a reader gone", {"stop"}, withOutput(StreamEnd::readerGone), 3, ""},
      {"a reader gone",
       {"decode", "--raw", "-"},
       withOutput(StreamEnd::readerGone, rawFrames()),
       3,
       ""},
      // The message that cannot be written still gives its exit code.
      {"errors to a full disk", {"decode", "FF"}, withErrors(StreamEnd::full), 3, ""},
      {"errors to a full disk", {"move", "200", "0"}, withErrors(StreamEnd::full), 3, ""},
      {"errors closed", {"decode", "FF"}, withErrors(StreamEnd::closed), 3, ""},
      {"errors to a reader gone", {"decode", "FF"}, withErrors(StreamEnd::readerGone), 3, ""},
      // Inputs that cannot be read.
      {"a closed input",
       {"decode", "-"},
       withInput(StreamEnd::closed),
       2,
       "pelcop decode: cannot read standard input: Bad file descriptor\n"},
      {"a closed input",
       {"decode", "--raw", "-"},
       withInput(StreamEnd::closed),
       2,
       "pelcop decode: cannot read standard input: Bad file descriptor\n"},
      {"a folder as input",
       {"decode", "-"},
       withInput(StreamEnd::captured, scratch.folder()),
       2,
       "pelcop decode: cannot read standard input: Is a directory\n"},
      {"a folder as input",
       {"decode", "--raw", "-"},
       withInput(StreamEnd::captured, scratch.folder()),
       2,
       "pelcop decode: cannot read standard input: Is a directory\n"},
      {"a folder to decode",
       {"decode", "--raw", scratch.folder()},
       {},
       2,
       "pelcop decode: cannot read " + scratch.folder() + ": Is a directory\n"},
      {"a file that gives no bytes",
       {"decode", "--raw", "/proc/self/mem"},
       {},
       2,
       "pelcop decode: cannot read /proc/self/mem: Input/output error\n"},
      {"a name too long",
       {"decode", "--raw", longName},
       {},
       2,
       "pelcop decode: cannot open '////////////////////////////////...' (100000 characters): "
       "File name too long\n"},
      // Modules that are not regular files: a FIFO would block the loader for ever.
      {"a FIFO as module",
       {"--module", scratch.fifo(), "stop"},
       {},
       3,
       "pelcop: cannot load the module " + scratch.fifo() + ": it is not a regular file\n"},
      {"a folder as module",
       {"--module", scratch.folder(), "stop"},
       {},
       3,
       "pelcop: cannot load the module " + scratch.folder() + ": it is not a regular file\n"},
      {"a device as module",
       {"--module", "/dev/null", "stop"},
       {},
       3,
       "pelcop: cannot load the module /dev/null: it is not a regular file\n"},
      {"a module name too long",
       {"--module", longName, "stop"},
       {},
       3,
       "pelcop: cannot load the module '////////////////////////////////...' (100000 "
       "characters): File name too long\n"},
  };
  for (const FailedIo& failure : cases) {
    // The arguments are part of the trace because cases share their description: five of them are
    // called "a full disk".
    SCOPED_TRACE(failure.what + ": " + ::testing::PrintToString(failure.arguments));
    const ProgramResult result =
        testing::runProgram(PELCOP_TOOL_PATH, failure.arguments, failure.streams);
    EXPECT_EQ(result.exitCode, failure.exitCode);
    // The whole text must match, so a stray extra line fails the case too. Where standard error is
    // itself the broken stream, the expected text is empty and the exit code is what tells.
    EXPECT_EQ(result.errors, failure.errors);
  }
}

TEST(FailedIo, WritesWhatComesBeforeAFailedMessage) {
  // The one argument holds a whole stop frame for address 1 and then a lone FF. The frame's line
  // goes to standard output, which works, and the complaint about FF to standard error, which is
  // full, so the line must survive the failure that follows it.
  const ProgramResult result = testing::runProgram(
      PELCOP_TOOL_PATH, {"decode", "A0 01 00 00 00 00 AF 0E FF"}, withErrors(StreamEnd::full));
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.output, "offset 0: address 1: stop\n");
}

// The frames still go out on the line; only printing them fails. A closed output must not let
// the device take its number and get the printed lines.
TEST(FailedIo, SendsOnTheDeviceButFailsOnTheOutput) {
  // Each pass opens a new terminal, so frames left from the first run cannot count for the second.
  for (const StreamEnd output : {StreamEnd::full, StreamEnd::closed}) {
    testing::PseudoTerminal terminal;
    const ProgramResult result = testing::runProgram(
        PELCOP_TOOL_PATH, {"--device", terminal.slavePath(), "stop"}, withOutput(output));
    EXPECT_EQ(result.exitCode, 3);
    // Only the common part is looked for, since the cause that follows differs between a full and
    // a closed output.
    EXPECT_NE(result.errors.find("cannot write the output"), std::string::npos) << result.errors;
    // No --address is given, so the frame goes to address 0. Its last byte is the XOR of the seven
    // before it: A0 ^ AF = 0F. One stop command puts three such frames on the line, 24 bytes.
    const std::vector<std::uint8_t> stop{0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0F};
    std::vector<std::uint8_t> threeStops;
    for (int i = 0; i < 3; ++i) {
      threeStops.insert(threeStops.end(), stop.begin(), stop.end());
    }
    EXPECT_EQ(terminal.readFromMaster(threeStops.size()), threeStops);
  }
}

}  // namespace
}  // namespace pelcop
