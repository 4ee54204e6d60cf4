/*
 * Runs the built command line tool as a separate program and checks what its user sees: exit code,
 * stdout, stderr and, with --device, the bytes on the line. Rows of known frames are turned into
 * arguments, `runPelcop` runs them, and `printedFrames` or `lines` builds the text the run must
 * print. In the device tests a pseudo-terminal takes the place of the serial port: the tool writes
 * to the slave side and the test reads the master side. Exit code 0 means done, 1 refused by the
 * module, 2 bad arguments, and 3 a module or device that cannot be used.
 */
#include <gtest/gtest.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pelcop.h"
#include "tests/support/known_frames.h"
#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/pelcop/encode_command.h"

namespace pelcop {
namespace {

using testing::ProgramResult;
using testing::PseudoTerminal;

// Each call starts the program afresh, so the options of one run cannot carry over into the next.
// A test that has to feed standard input calls `runProgram` itself.
ProgramResult runPelcop(const std::vector<std::string>& arguments) {
  return testing::runProgram(PELCOP_TOOL_PATH, arguments);
}

// Every frame ends in a newline, the last one too, because the text is compared with stdout
// character for character. With `times` 0 the text is empty.
std::string lines(const std::string& frame, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += frame + "\n";
  }
  return text;
}

// The frames as the tool prints them: one frame a line.
std::string printedFrames(const KnownFrame& row) {
  std::string text;
  const std::string frames = row.frames;
  // A byte takes three characters, two digits and a space, so an 8-byte frame starts every 24
  // characters. Only 23 are copied, which drops the space before the next frame. Three frames make
  // 71 characters: the copies start at 0, 24 and 48, and the last one ends exactly at the end of
  // the text. An empty text gives no lines at all.
  for (std::size_t first = 0; first < frames.size(); first += std::size_t{3} * PELCOP_FRAME_SIZE) {
    text += frames.substr(first, std::size_t{3} * PELCOP_FRAME_SIZE - 1) + "\n";
  }
  return text;
}

// Every known call through `code N`, as a host sends it: the frames, or the refusal.
TEST(PelcopTool, AnswersEveryKnownCallAsTheModuleDoes) {
  for (const KnownFrame& row : knownFrames) {
    SCOPED_TRACE(row.name);
    // Preset and both speeds are passed for every row, whatever its code, so the test needs no
    // knowledge of which code reads which input.
    const ProgramResult result =
        runPelcop({"--address", std::to_string(row.address), "code", std::to_string(row.code),
                   "--preset", std::to_string(row.preset), "--pan", std::to_string(row.panSpeed),
                   "--tilt", std::to_string(row.tiltSpeed)});
    // A row result of 1 is the one value that stands for success; any other must turn into exit
    // code 1.
    EXPECT_EQ(result.exitCode, row.result == 1 ? 0 : 1) << result.errors;
    EXPECT_EQ(result.output, printedFrames(row));
  }
}

// The arguments that give a command of the tool the inputs of a row, if it takes them.
std::optional<std::vector<std::string>> argumentsFor(const tool::ToolCommand& command,
                                                     const KnownFrame& row) {
  // An empty optional tells the caller that the row does not belong to this command, and the row
  // is passed over.
  if (command.code != row.code) {
    return std::nullopt;
  }
  // The address option goes before the command name. What is appended after the name are its
  // positional values, so the order of the insertions below matters.
  std::vector<std::string> arguments{"--address", std::to_string(row.address),
                                     std::string(command.name)};
  // Without a default, a compiler with switch warnings on can point out an enumerator that is
  // added later. The return after the switch covers a value outside the listed ones.
  switch (command.inputs) {
    case tool::CommandInputs::none:
      return arguments;
    case tool::CommandInputs::panAndTilt:
      // Pan first, then tilt, as `move PAN TILT` reads them. Swapped, a row with pan 50 and tilt 0
      // would ask for a tilt of 50.
      arguments.insert(arguments.end(),
                       {std::to_string(row.panSpeed), std::to_string(row.tiltSpeed)});
      return arguments;
    case tool::CommandInputs::preset:
      arguments.push_back(std::to_string(row.preset));
      return arguments;
    case tool::CommandInputs::anyCode:
      return std::nullopt;
  }
  return std::nullopt;
}

// Goes through the tool's own command list, so a command added there is tested without a change
// here, provided the table of known frames has a row with its code.
TEST(PelcopTool, EveryNamedCommandPrintsTheFramesOfItsCode) {
  for (const tool::ToolCommand& command : tool::toolCommands()) {
    // `code N` has no fixed code to match rows with; the test above runs it with every row.
    if (command.inputs == tool::CommandInputs::anyCode) {
      continue;
    }
    SCOPED_TRACE(std::string(command.name));
    // Counts the rows that were run. Without it, a command whose code is in no row would run
    // nothing and still pass.
    int checked = 0;
    for (const KnownFrame& row : knownFrames) {
      if (const auto arguments = argumentsFor(command, row)) {
        const ProgramResult result = runPelcop(*arguments);
        EXPECT_EQ(result.exitCode, row.result == 1 ? 0 : 1) << row.name << ": " << result.errors;
        EXPECT_EQ(result.output, printedFrames(row)) << row.name;
        ++checked;
      }
    }
    EXPECT_GT(checked, 0) << "no known frame has the code of this command";
  }
}

// Two spellings in one run: a value joined to its option, and a plus sign on a number. The last
// byte is the XOR of the seven before it: A0 ^ AF is 0F, with 03 it becomes 0C, with 02 it becomes
// 0E, and with 1F it becomes 11.
TEST(PelcopTool, TakesSignedSpeedsAndOptionValuesAfterAnEqualsSign) {
  const ProgramResult result = runPelcop({"--address=3", "move", "+50", "0"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "A0 03 00 02 1F 00 AF 11\n");
}

// One run that must fail. `message` is looked for anywhere in stderr, so a case can leave out the
// start or the end of the text.
struct Failure {
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;  // part of what stderr must say
};

TEST(PelcopTool, ReportsEveryFailureOnStderrWithItsExitCode) {
  // The cases are grouped by exit code. Many numbers sit just past an edge: 2147483648 is one more
  // than a 32-bit int holds and -2147483649 one less, 256 and -1 lie on either side of an address
  // byte, and port 0 is one below the first allowed. The argument of 100000 digits must be quoted
  // cut short, with its length, so that a huge argument does not fill stderr.
  const Failure cases[] = {
      // The module has nothing to send.
      {{"--address", "3", "move", "200", "0"}, 1, "refused move with pan 200 and tilt 0"},
      {{"preset-go", "0"}, 1, "refused preset-go with preset 0"},
      {{"code", "25"}, 1, "refused code 25"},
      {{"code", "-1", "--preset", "5"}, 1, "refused code -1 with preset 5"},
      // Bad arguments.
      {{}, 2, "missing command"},
      {{"pan-left"}, 2, "unknown command 'pan-left'"},
      {{"--help", "stop"}, 2, "--help takes no other arguments"},
      {{"--version", "--help"}, 2, "--version takes no other arguments"},
      {{"--address", "3", "--module", "/x", "decode", "A0", "01", "00", "00", "00", "00", "AF",
        "0E"},
       2,
       "pelcop decode: --address does not go with decode"},
      {{"--raw", "x", "stop"}, 2, "--raw does not go with commands that encode"},
      {{"code", "60", "--raw", "x"}, 2, "--raw does not go with code"},
      {{"move", std::string(100000, '7'), "0"},
       2,
       "move PAN: '77777777777777777777777777777777...' (100000 characters) is out of range"},
      {{"--speed", "3", "stop"}, 2, "unknown option '--speed'"},
      {{"move", "10"}, 2, "move: missing TILT"},
      {{"preset-go"}, 2, "preset-go: missing N"},
      {{"stop", "now"}, 2, "stop: unexpected argument 'now'"},
      {{"move", "1", "2", "3"}, 2, "move: unexpected argument '3'"},
      {{"move", "fast", "0"}, 2, "move PAN: 'fast' is not a whole number"},
      {{"move", "0", "1.5"}, 2, "move TILT: '1.5' is not a whole number"},
      {{"move", "2147483648", "0"}, 2, "move PAN: '2147483648' is out of range"},
      {{"move", "0", "-2147483649"}, 2, "move TILT: '-2147483649' is out of range"},
      {{"move", "+-5", "0"}, 2, "move PAN: '+-5' is not a whole number"},
      {{"--address", "256", "stop"}, 2, "--address: '256' is out of range (0 to 255)"},
      {{"--address", "-1", "stop"}, 2, "--address: '-1' is out of range"},
      {{"--address"}, 2, "--address: missing value"},
      {{"preset-set", "99999999999999999999"},
       2,
       "preset-set N: '99999999999999999999' is out of range"},
      {{"code", "60", "--pan"}, 2, "--pan: missing value"},
      {{"code", "60", "--speed", "3"}, 2, "unknown option '--speed'"},
      {{"code"}, 2, "code: missing N"},
      {{"--device", "/dev/null", "--baud", "600", "stop"},
       2,
       "--baud: '600' is not a supported rate (1200, 2400, 4800, 9600 or 19200)"},
      {{"--connect", "tcp:127.0.0.1:4001", "--baud", "9600", "stop"},
       2,
       "--baud: only with --device"},
      {{"--connect", "127.0.0.1:4001", "stop"},
       2,
       "--connect: '127.0.0.1:4001' is not a TCP address (tcp:HOST:PORT)"},
      {{"--connect", "tcp:4001", "stop"}, 2, "--connect: 'tcp:4001' has no host"},
      {{"--connect", "tcp:localhost:0", "stop"}, 2, "--connect: '0' is out of range (1 to 65535)"},
      {{"--device", "/dev/null", "--connect", "tcp:localhost:1", "stop"},
       2,
       "--device and --connect: one line at a time"},
      {{"--device", "/dev/null", "--baud", "fast", "stop"}, 2, "--baud: 'fast' is not a whole"},
      {{"--device", "/dev/null", "--repeat", "0", "stop"}, 2, "--repeat: '0' is out of range"},
      {{"--device", "/dev/null", "--interval", "-1", "stop"}, 2, "--interval: '-1' is out of"},
      {{"--device"}, 2, "--device: missing value"},
      {{"--quiet", "stop"}, 2, "--quiet: only with --device or --connect"},
      {{"--repeat", "3", "--interval", "5", "stop"},
       2,
       "--repeat: only with --device or --connect"},
      {{"--baud", "9600", "stop"}, 2, "--baud: only with --device"},
      {{"--device", "/dev/null", "decode", "A0"}, 2, "--device does not go with decode"},
      // The module cannot be used.
      {{"--module", "/nonexistent/libpelcop.so.1", "stop"},
       3,
       "cannot load the module /nonexistent/libpelcop.so.1"},
      {{"--module", PELCOP_MODULE_WITHOUT_EXPORT, "stop"}, 3, "does not export GetControlCode"},
      // The device cannot be used.
      {{"--device", "/nonexistent/ttyUSB9", "stop"},
       3,
       "cannot open the device /nonexistent/ttyUSB9: No such file or directory"},
      {{"--device", "/dev/null", "stop"},
       3,
       "cannot configure the device /dev/null: it is not a terminal"},
  };
  for (const Failure& failure : cases) {
    const ProgramResult result = runPelcop(failure.arguments);
    // `::testing` is GoogleTest. Plain `testing` inside this namespace finds the namespace of the
    // support helpers instead.
    SCOPED_TRACE(::testing::PrintToString(failure.arguments));
    EXPECT_EQ(result.exitCode, failure.exitCode);
    // Nothing may reach stdout on a failure, so a script that reads frames from there does not get
    // any from a failed run. This holds for the device cases too: frames must not be printed
    // before the device has turned out to be usable.
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errors.find(failure.message), std::string::npos) << result.errors;
  }
}

// Compared with a pan of +50, the bit 04 takes the place of 02 and the speed byte stays 1F. The
// checksum therefore changes by 02 ^ 04 = 06, from 11 to 17.
TEST(PelcopTool, LoadsTheModuleNamedByModule) {
  const ProgramResult result =
      runPelcop({"--module", PELCOP_MODULE_PATH, "--address", "3", "move", "-50", "0"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "A0 03 00 04 1F 00 AF 17\n");
}

// The byte counterpart of `lines`: the same count given to both describes one send as it is put on
// the line and as it is printed.
std::vector<std::uint8_t> repeated(const std::vector<std::uint8_t>& frame, int times) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < times; ++i) {
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

struct Sending {
  std::vector<std::string> arguments;  // after --device PATH
  std::vector<std::uint8_t> bytes;     // what must arrive, exactly
  std::string output;
};

// One stop puts its frame out three times, 24 bytes, while the other commands here send a single
// frame of 8. The case without --baud runs at the tool's default rate. With output processing on,
// an address byte of 0A would arrive as 0D 0A.
TEST(PelcopTool, PutsTheExactFramesOnTheDeviceAtEachRate) {
  // Addresses and checksums a cooked line would alter: 0x0A, 0x0D, 0x11, 0x13, 0xFF.
  const Sending cases[] = {
      {{"--baud", "2400", "--address", "10", "stop"},
       repeated({0xA0, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x05}, 3),
       lines("A0 0A 00 00 00 00 AF 05", 3)},
      {{"--address", "13", "move", "-50", "0"},
       {0xA0, 0x0D, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x19},
       "A0 0D 00 04 1F 00 AF 19\n"},
      {{"--baud", "9600", "--address", "17", "focus-far"},
       {0xA0, 0x11, 0x01, 0x00, 0x00, 0x00, 0xAF, 0x1F},
       "A0 11 01 00 00 00 AF 1F\n"},
      {{"--baud=4800", "--address", "19", "zoom-tele"},
       {0xA0, 0x13, 0x00, 0x20, 0x00, 0x00, 0xAF, 0x3C},
       "A0 13 00 20 00 00 AF 3C\n"},
      {{"--baud", "9600", "--address", "255", "preset-go", "16"},
       {0xA0, 0xFF, 0x00, 0x07, 0x00, 0x10, 0xAF, 0xE7},
       "A0 FF 00 07 00 10 AF E7\n"},
  };
  for (const Sending& sending : cases) {
    SCOPED_TRACE(::testing::PrintToString(sending.arguments));
    // A new terminal for each case, so that neither bytes nor settings of the case before it
    // remain.
    PseudoTerminal terminal;
    std::vector<std::string> arguments{"--device", terminal.slavePath()};
    // The path is known only once the terminal exists, so the table holds the other arguments and
    // the two parts are joined here.
    arguments.insert(arguments.end(), sending.arguments.begin(), sending.arguments.end());
    const ProgramResult result = runPelcop(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, sending.output);
    // The tool has already exited at this point. The few bytes it sent, 24 at most, wait in the
    // terminal until they are read.
    EXPECT_EQ(terminal.readFromMaster(sending.bytes.size()), sending.bytes);
  }
}

// --quiet silences stdout, not the line: four sends of one 8-byte frame still make 32 bytes.
// Without --address the address byte is 00.
TEST(PelcopTool, RepeatsTheSendQuietly) {
  PseudoTerminal terminal;
  const ProgramResult result = runPelcop({"--device", terminal.slavePath(), "--repeat", "4",
                                          "--interval", "0", "--quiet", "zoom-wide"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "");
  const std::vector<std::uint8_t> zoomWide{0xA0, 0x00, 0x00, 0x40, 0x00, 0x00, 0xAF, 0x4F};
  EXPECT_EQ(terminal.readFromMaster(4 * zoomWide.size()), repeated(zoomWide, 4));
}

// Without --quiet each repeat prints its frame again, so two sends give two equal lines and 16
// bytes.
TEST(PelcopTool, PrintsTheFramesOfEachRepeat) {
  PseudoTerminal terminal;
  const ProgramResult result =
      runPelcop({"--device", terminal.slavePath(), "--repeat=2", "--interval=1", "iris-close"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, lines("A0 00 08 00 00 00 AF 07", 2));
  const std::vector<std::uint8_t> irisClose{0xA0, 0x00, 0x08, 0x00, 0x00, 0x00, 0xAF, 0x07};
  EXPECT_EQ(terminal.readFromMaster(2 * irisClose.size()), repeated(irisClose, 2));
}

TEST(PelcopTool, SendsNothingWhenTheModuleRefuses) {
  PseudoTerminal terminal;
  const ProgramResult result = runPelcop({"--device", terminal.slavePath(), "move", "200", "0"});
  // The pseudo-terminal is a device the tool can use, so a 1 here comes from the refusal; a device
  // failure would give 3.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(terminal.readFromMaster(0), std::vector<std::uint8_t>{});
}

TEST(PelcopTool, PrintsItsVersion) {
  const ProgramResult result = runPelcop({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // The literals are joined at compile time, so the macro has to be a string literal.
  EXPECT_EQ(result.output, "pelcop " PELCOP_VERSION "\n");
}

TEST(PelcopTool, HelpListsEveryCommand) {
  const ProgramResult result = runPelcop({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // Each entry is looked for on its own, so the order and the explanations in the help are free to
  // change. The list is written out here, not taken from `toolCommands()`, so a new command or
  // option has to be added by hand to be checked.
  for (const char* command : {"move PAN TILT",
                              "stop",
                              "zoom-tele",
                              "zoom-wide",
                              "focus-far",
                              "focus-near",
                              "iris-open",
                              "iris-close",
                              "preset-go N",
                              "preset-set N",
                              "aux2-set",
                              "aux2-clear",
                              "preset-go-99",
                              "preset-go-96",
                              "preset-set-92",
                              "preset-set-93",
                              "code N [--preset N] [--pan N] [--tilt N]",
                              "--module PATH",
                              "--address N",
                              "--device PATH",
                              "--baud RATE",
                              "--repeat N",
                              "--interval MS",
                              "--quiet",
                              "--version"}) {
    EXPECT_NE(result.output.find(command), std::string::npos) << command;
  }
}

TEST(PelcopTool, DecodesFramesFromArgumentsAndFromStandardInput) {
  const ProgramResult fromArguments =
      runPelcop({"decode", "A0", "03", "00", "04", "1F", "00", "AF", "17"});
  EXPECT_EQ(fromArguments.exitCode, 0);
  EXPECT_EQ(fromArguments.output, "offset 0: address 3: pan left at speed 31\n");

  // With `-` the bytes come from standard input. Three lines of 8 bytes give the offsets 0, 8 and
  // 16, which count decoded bytes, not characters or line ends.
  const ProgramResult fromInput =
      testing::runProgram(PELCOP_TOOL_PATH, {"decode", "-"}, lines("A0 01 00 00 00 00 AF 0E", 3));
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_EQ(fromInput.output,
            "offset 0: address 1: stop\noffset 8: address 1: stop\noffset 16: address 1: stop\n");

  // One bad argument spoils the whole call: the valid A0 before it must not lead to any output.
  const ProgramResult notHex = runPelcop({"decode", "A0", "zz"});
  EXPECT_EQ(notHex.exitCode, 2);
  EXPECT_EQ(notHex.output, "");
}

}  // namespace
}  // namespace pelcop
