#include <gtest/gtest.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"

namespace pelcop {
namespace {

using testing::ProgramResult;
using testing::PseudoTerminal;

ProgramResult runPelcop(const std::vector<std::string>& arguments) {
  return testing::runProgram(PELCOP_TOOL_PATH, arguments);
}

std::string lines(const std::string& frame, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += frame + "\n";
  }
  return text;
}

struct Encoding {
  std::vector<std::string> arguments;
  std::string output;
};

TEST(PelcopTool, PrintsTheModulesFramesOnePerLine) {
  const Encoding cases[] = {
      {{"--address", "3", "move", "-50", "0"}, "A0 03 00 04 1F 00 AF 17\n"},
      {{"--address=3", "move", "+50", "0"}, "A0 03 00 02 1F 00 AF 11\n"},
      {{"--address", "1", "stop"}, lines("A0 01 00 00 00 00 AF 0E", 3)},
      {{"zoom-tele"}, "A0 00 00 20 00 00 AF 2F\n"},
      {{"zoom-wide"}, "A0 00 00 40 00 00 AF 4F\n"},
      {{"focus-far"}, "A0 00 01 00 00 00 AF 0E\n"},
      {{"focus-near"}, "A0 00 02 00 00 00 AF 0D\n"},
      {{"--address", "5", "iris-open"}, "A0 05 04 00 00 00 AF 0E\n"},
      {{"iris-close"}, "A0 00 08 00 00 00 AF 07\n"},
      {{"--address", "2", "preset-go", "256"}, "A0 02 00 07 00 00 AF 0A\n"},
      {{"--address", "2", "preset-set", "300"}, "A0 02 00 03 00 2C AF 22\n"},
      {{"aux2-set"}, "A0 00 00 09 00 02 AF 04\n"},
      {{"aux2-clear"}, "A0 00 00 0B 00 02 AF 06\n"},
      {{"preset-go-99"}, "A0 00 00 07 00 63 AF 6B\n"},
      {{"preset-go-96"}, "A0 00 00 07 00 60 AF 68\n"},
      {{"preset-set-92"}, "A0 00 00 03 00 5C AF 50\n"},
      {{"preset-set-93"}, "A0 00 00 03 00 5D AF 51\n"},
      {{"--address", "255", "code", "34"}, lines("A0 FF 00 00 00 00 AF F0", 3)},
      {{"code", "60", "--pan", "101", "--tilt", "-101"}, "A0 00 00 12 3F 3F AF 1D\n"},
      {{"code", "62", "--preset", "1"}, "A0 00 00 07 00 01 AF 09\n"},
  };
  for (const Encoding& encoding : cases) {
    const ProgramResult result = runPelcop(encoding.arguments);
    SCOPED_TRACE(::testing::PrintToString(encoding.arguments));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, encoding.output);
    EXPECT_EQ(result.errors, "");
  }
}

struct Failure {
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;  // part of what stderr must say
};

TEST(PelcopTool, ReportsEveryFailureOnStderrWithItsExitCode) {
  const Failure cases[] = {
      // The module has nothing to send.
      {{"--address", "3", "move", "200", "0"}, 1, "refused move with pan 200 and tilt 0"},
      {{"preset-go", "0"}, 1, "refused preset-go with preset 0"},
      {{"code", "25"}, 1, "refused code 25"},
      {{"code", "-1", "--preset", "5"}, 1, "refused code -1 with preset 5"},
      // Bad arguments.
      {{}, 2, "missing command"},
      {{"pan-left"}, 2, "unknown command 'pan-left'"},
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
      {{"code", "60", "--speed", "3"}, 2, "code: unexpected argument '--speed'"},
      {{"code"}, 2, "code: missing N"},
      {{"--device", "/dev/null", "--baud", "1200", "stop"},
       2,
       "--baud: '1200' is not a supported rate (2400, 4800 or 9600)"},
      {{"--device", "/dev/null", "--baud", "fast", "stop"}, 2, "--baud: 'fast' is not a whole"},
      {{"--device", "/dev/null", "--repeat", "0", "stop"}, 2, "--repeat: '0' is out of range"},
      {{"--device", "/dev/null", "--interval", "-1", "stop"}, 2, "--interval: '-1' is out of"},
      {{"--device"}, 2, "--device: missing value"},
      {{"--quiet", "stop"}, 2, "--quiet: only with --device"},
      {{"--repeat", "3", "--baud", "9600", "stop"}, 2, "--repeat: only with --device"},
      {{"--device", "/dev/null", "decode", "A0"}, 2, "decode: --device only goes with"},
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
    SCOPED_TRACE(::testing::PrintToString(failure.arguments));
    EXPECT_EQ(result.exitCode, failure.exitCode);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errors.find(failure.message), std::string::npos) << result.errors;
  }
}

TEST(PelcopTool, LoadsTheModuleNamedByModule) {
  const ProgramResult result =
      runPelcop({"--module", PELCOP_MODULE_PATH, "--address", "3", "move", "-50", "0"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "A0 03 00 04 1F 00 AF 17\n");
}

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
    PseudoTerminal terminal;
    std::vector<std::string> arguments{"--device", terminal.slavePath()};
    arguments.insert(arguments.end(), sending.arguments.begin(), sending.arguments.end());
    const ProgramResult result = runPelcop(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, sending.output);
    EXPECT_EQ(terminal.readFromMaster(sending.bytes.size()), sending.bytes);
  }
}

TEST(PelcopTool, LeavesTheDeviceAtTheRateAsked) {
  const std::pair<const char*, speed_t> rates[] = {
      {"2400", B2400}, {"4800", B4800}, {"9600", B9600}, {nullptr, B4800}};
  for (const auto& [rate, speed] : rates) {
    SCOPED_TRACE(rate != nullptr ? rate : "default");
    PseudoTerminal terminal;
    std::vector<std::string> arguments{"--device", terminal.slavePath(), "stop"};
    if (rate != nullptr) {
      arguments.insert(arguments.begin(), {"--baud", rate});
    }
    EXPECT_EQ(runPelcop(arguments).exitCode, 0);
    const termios settings = terminal.slaveSettings();
    EXPECT_EQ(cfgetospeed(&settings), speed);
    EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
  }
}

TEST(PelcopTool, RepeatsTheSendQuietly) {
  PseudoTerminal terminal;
  const ProgramResult result = runPelcop({"--device", terminal.slavePath(), "--repeat", "4",
                                          "--interval", "0", "--quiet", "zoom-wide"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "");
  const std::vector<std::uint8_t> zoomWide{0xA0, 0x00, 0x00, 0x40, 0x00, 0x00, 0xAF, 0x4F};
  EXPECT_EQ(terminal.readFromMaster(4 * zoomWide.size()), repeated(zoomWide, 4));
}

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
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(terminal.readFromMaster(0), std::vector<std::uint8_t>{});
}

TEST(PelcopTool, PrintsItsVersion) {
  const ProgramResult result = runPelcop({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "pelcop " PELCOP_VERSION "\n");
}

TEST(PelcopTool, HelpListsEveryCommand) {
  const ProgramResult result = runPelcop({"--help"});
  EXPECT_EQ(result.exitCode, 0);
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

  const ProgramResult fromInput =
      testing::runProgram(PELCOP_TOOL_PATH, {"decode", "-"}, lines("A0 01 00 00 00 00 AF 0E", 3));
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_EQ(fromInput.output,
            "offset 0: address 1: stop\noffset 8: address 1: stop\noffset 16: address 1: stop\n");

  const ProgramResult notHex = runPelcop({"decode", "A0", "zz"});
  EXPECT_EQ(notHex.exitCode, 2);
  EXPECT_EQ(notHex.output, "");
}

}  // namespace
}  // namespace pelcop
