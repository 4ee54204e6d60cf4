/*
 * Checks how `SerialLine` opens, sets up and writes to a serial device, with a pseudo-terminal in
 * place of the hardware. The line opens the slave side by its path, so the terminal has to exist
 * first; the test then reads what arrives, or hangs up, at the master side. Settings are read back
 * as termios values, and failures must surface as a `DeviceError` with the expected text.
 */
#include "tools/pelcop/serial_line.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pseudo_terminal.h"

namespace pelcop::tool {
namespace {

using testing::PseudoTerminal;

// The termios speeds are symbols, and B9600 need not equal 9600, so each rate is listed with its
// constant.
struct Rate {
  int baudRate;
  speed_t speed;
};

constexpr Rate rates[] = {
    {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200}};

std::vector<std::uint8_t> everyByteValue() {
  std::vector<std::uint8_t> bytes(256);
  // Each byte equals its index, 0 to 255, so a lost or changed byte shows where it happened.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

// Messages must name the device and the reason.
void expectDeviceError(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    // Reached only when the action returns normally, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no DeviceError, expected: " << message;
  } catch (const DeviceError& error) {
    EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
  }
}

TEST(SerialLine, SendsEveryByteValueUnchangedAtEachRate) {
  // Among them the bytes a cooked line alters: 0x0A, 0x0D, 0x11 (XON), 0x13 (XOFF), 0x7F, 0xFF.
  const std::vector<std::uint8_t> bytes = everyByteValue();
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.baudRate);
    PseudoTerminal terminal;
    SerialLine line(terminal.slavePath(), rate.baudRate);
    line.send(bytes);
    EXPECT_EQ(terminal.readFromMaster(bytes.size()), bytes);
  }
}

TEST(SerialLine, SetsTheLineRawAtEightDataBitsNoParityOneStopBitWithoutFlowControl) {
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.baudRate);
    PseudoTerminal terminal;
    // Start from a line left cooked, at 7E2, another rate and both kinds of flow control.
    termios previous = terminal.slaveSettings();
    // The character size is a field of several bits, so it is cleared before CS7 is put in; or-ing
    // alone could leave CS8. CLOCAL is cleared so that finding it set later shows the line's own
    // work.
    previous.c_cflag = (previous.c_cflag & ~static_cast<tcflag_t>(CSIZE | CLOCAL)) | CS7 | PARENB |
                       CSTOPB | CRTSCTS;
    previous.c_iflag |= IXON | IXOFF | IXANY | ICRNL;
    previous.c_oflag |= OPOST | ONLCR;
    // 38400 is none of the tested rates, so a speed left as it was cannot match.
    cfsetspeed(&previous, B38400);
    terminal.setSlaveSettings(previous);

    const SerialLine line(terminal.slavePath(), rate.baudRate);
    const termios settings = terminal.slaveSettings();
    EXPECT_EQ(cfgetospeed(&settings), rate.speed);
    EXPECT_EQ(cfgetispeed(&settings), rate.speed);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Zero here means no parity, one stop bit and no RTS/CTS flow control.
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  }
}

TEST(SerialLine, ContinuesPartialWritesUntilEveryByteIsSent) {
  // Far more than the pseudo-terminal buffers, so that writes are cut short and refused in turn.
  std::vector<std::uint8_t> bytes;
  // 1024 copies of 256 bytes make 262144 bytes.
  for (int copy = 0; copy < 1024; ++copy) {
    const std::vector<std::uint8_t> values = everyByteValue();
    bytes.insert(bytes.end(), values.begin(), values.end());
  }
  PseudoTerminal terminal;
  SerialLine line(terminal.slavePath(), 9600);
  std::vector<std::uint8_t> received;
  // Reading has to go on while `send` runs, or the buffer fills and stays full. `received` belongs
  // to this thread until the join, so it is compared only afterwards.
  std::thread reader([&] { received = terminal.readFromMaster(bytes.size()); });
  line.send(bytes);
  reader.join();
  EXPECT_EQ(received, bytes);
}

TEST(SerialLine, GivesUpOnALineWhoseOutputIsSuspended) {
  PseudoTerminal terminal;
  // The limit of 20 ms keeps the test short. No byte can leave the suspended line, so all 24 are
  // reported as not sent.
  SerialLine line(terminal.slavePath(), 9600, LineDirection::send, std::chrono::milliseconds(20));
  terminal.suspendOutput();
  const std::vector<std::uint8_t> stop(24, 0xA0);
  expectDeviceError([&] { line.send(stop); }, "cannot write to the device " + terminal.slavePath() +
                                                  ": it stopped taking bytes, 24 bytes not sent");
}

TEST(SerialLine, ReportsALineThatHungUp) {
  PseudoTerminal terminal;
  SerialLine line(terminal.slavePath(), 4800, LineDirection::send, std::chrono::milliseconds(20));
  terminal.closeMaster();
  const std::vector<std::uint8_t> frame(8, 0xA0);
  // The expected text stops at the colon and leaves the reason for the failed write open.
  expectDeviceError([&] { line.send(frame); },
                    "cannot write to the device " + terminal.slavePath() + ": ");
}

TEST(SerialLine, ReportsADeviceItCannotUseWithTheDeviceAndTheReason) {
  struct Case {
    std::string path;
    int baudRate;
    std::string message;
  };
  PseudoTerminal terminal;
  // The cases fail at different points: two on opening, one because the device is no terminal, and
  // one on the rate. The last uses a working terminal, so only the 600 baud can be at fault.
  const Case cases[] = {
      {"/nonexistent/ttyUSB9", 4800,
       "cannot open the device /nonexistent/ttyUSB9: No such file or directory"},
      {"/", 4800, "cannot open the device /: Is a directory"},
      {"/dev/null", 4800, "cannot configure the device /dev/null: it is not a terminal"},
      {terminal.slavePath(), 600,
       "cannot configure the device " + terminal.slavePath() + ": 600 baud is not supported"},
  };
  for (const Case& failure : cases) {
    SCOPED_TRACE(failure.path);
    expectDeviceError([&] { SerialLine line(failure.path, failure.baudRate); }, failure.message);
  }
}

}  // namespace
}  // namespace pelcop::tool
