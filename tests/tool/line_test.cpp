// The lines the tool sends on, as a user meets them: a serial device it must leave as it found
// it, which it holds alone while it runs, and a device server's TCP port.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/device_server.h"
#include "tests/support/line_settings.h"
#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/running_program.h"

namespace pelcop {
namespace {

using testing::expectSameSettings;
using testing::leftByAnotherProgram;
using testing::ProgramResult;
using testing::PseudoTerminal;
using testing::RunningProgram;

// The last byte is the XOR of the seven before it: A0 ^ 01 ^ AF = 0E.
const std::vector<std::uint8_t> stopAt1 = {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E};

// Puts the extra options between the fixed ones and the command, so that stop stays the last
// argument: with --quiet as the extra, the line ends in --address 1 --quiet stop.
std::vector<std::string> sendingStopOn(const std::string& device,
                                       const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments{"--device", device, "--address", "1"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.emplace_back("stop");
  return arguments;
}

// Sends until told to stop, so that a test can act while the line is held.
const std::vector<std::string> sendingForEver = {"--repeat", "1000000", "--interval", "20",
                                                 "--quiet"};

TEST(SerialLineSettings, AreLeftAsFoundAfterASendAndAfterAFailure) {
  struct Case {
    const char* name;
    std::string outputPath;
    int exitCode;
  };
  // Writes to /dev/full fail with a full disk, so the second run sends its frames but cannot print
  // them.
  const Case cases[] = {{"success", "", 0}, {"the output cannot be written", "/dev/full", 3}};
  for (const Case& run : cases) {
    SCOPED_TRACE(run.name);
    PseudoTerminal terminal;
    terminal.setSlaveSettings(leftByAnotherProgram(terminal));
    // The settings are read back rather than taken from what was set, so both sides of the later
    // comparison are states that the terminal itself reports.
    const termios found = terminal.slaveSettings();
    RunningProgram pelcop(PELCOP_TOOL_PATH, sendingStopOn(terminal.slavePath()), run.outputPath);
    // One stop is three frames, 24 bytes. They are read before the wait, which shows that the run
    // really used the line before its settings are compared, even where printing failed.
    EXPECT_EQ(terminal.readFromMaster(3 * stopAt1.size()).size(), 3 * stopAt1.size());
    const ProgramResult result = pelcop.wait();
    EXPECT_EQ(result.exitCode, run.exitCode) << result.errors;
    expectSameSettings(terminal.slaveSettings(), found);
  }
}

TEST(SerialLineSettings, AreLeftAsFoundWhenASignalEndsTheRun) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PseudoTerminal terminal;
    terminal.setSlaveSettings(leftByAnotherProgram(terminal));
    const termios found = terminal.slaveSettings();
    RunningProgram pelcop(PELCOP_TOOL_PATH, sendingStopOn(terminal.slavePath(), sendingForEver));
    // The signal must come while the line is in use. Sent before the first bytes arrive, it could
    // end the program before it had changed any setting, and the test would prove nothing.
    ASSERT_FALSE(terminal.readFromMaster(3 * stopAt1.size()).empty()) << "nothing was sent";
    pelcop.signal(signal);
    const ProgramResult result = pelcop.wait();
    // The shell's convention for a run that a signal ended: SIGHUP gives 129, SIGINT 130 and
    // SIGTERM 143.
    EXPECT_EQ(result.exitCode, 128 + signal) << result.errors;
    expectSameSettings(terminal.slaveSettings(), found);
  }
}

TEST(SerialLine, IsHeldByOneProgramAtATime) {
  PseudoTerminal terminal;
  RunningProgram first(PELCOP_TOOL_PATH, sendingStopOn(terminal.slavePath(), sendingForEver));
  // Bytes on the line show that the first program has opened it; without this wait the second
  // could get there first.
  ASSERT_FALSE(terminal.readFromMaster(3 * stopAt1.size()).empty()) << "nothing was sent";

  const ProgramResult second =
      testing::runProgram(PELCOP_TOOL_PATH, sendingStopOn(terminal.slavePath()));
  EXPECT_EQ(second.exitCode, 3);
  EXPECT_EQ(second.errors, "pelcop: cannot open the device " + terminal.slavePath() +
                               ": it is in use by another program\n");

  first.signal(SIGTERM);
  // Waiting for the end matters as much as the signal: the last run may start only when the first
  // process has let go of the line.
  EXPECT_EQ(first.wait().exitCode, 128 + SIGTERM);
  terminal.readFromMaster(0);
  EXPECT_EQ(testing::runProgram(PELCOP_TOOL_PATH, sendingStopOn(terminal.slavePath())).exitCode, 0)
      << "the line is free again once the first program has ended";
}

TEST(TcpLine, SendsTheExactFramesToADeviceServer) {
  testing::DeviceServer server;
  const ProgramResult result = testing::runProgram(
      PELCOP_TOOL_PATH, {"--connect", server.address(), "--address", "1", "--repeat", "2",
                         "--interval", "0", "--quiet", "stop"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  std::vector<std::uint8_t> expected;
  // Each stop is three copies of the frame and --repeat 2 sends it twice, hence six copies, 48
  // bytes. The comparison is exact, so neither a missing nor an extra byte passes.
  for (int copy = 0; copy < 6; ++copy) {
    expected.insert(expected.end(), stopAt1.begin(), stopAt1.end());
  }
  EXPECT_EQ(server.receiveUntilClosed(), expected);
}

TEST(TcpLine, ReportsAServerThatIsNotThere) {
  std::string address;
  {
    // The server lives only inside this block. It yields an address of the right form on which
    // nothing listens any more, so connecting is refused at once.
    const testing::DeviceServer gone;
    address = gone.address();
  }
  const ProgramResult result =
      testing::runProgram(PELCOP_TOOL_PATH, {"--connect", address, "stop"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.errors, "pelcop: cannot connect to " + address + ": Connection refused\n");
}

}  // namespace
}  // namespace pelcop
