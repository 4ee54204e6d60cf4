#ifndef PELCOP_TESTS_SUPPORT_LINE_SETTINGS_H
#define PELCOP_TESTS_SUPPORT_LINE_SETTINGS_H

#include <gtest/gtest.h>
#include <termios.h>

#include <vector>

#include "tests/support/pseudo_terminal.h"

namespace pelcop::testing {

// Settings another program might have left on the line: cooked, 7E2, another rate, flow control.
// A pseudo-terminal keeps what it can of them; read them back after setting them.
inline termios leftByAnotherProgram(const PseudoTerminal& terminal) {
  termios settings = terminal.slaveSettings();
  settings.c_cflag =
      (settings.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CSTOPB | CRTSCTS;
  settings.c_iflag |= IXON | IXOFF | ICRNL;
  settings.c_oflag |= OPOST | ONLCR;
  settings.c_lflag |= ICANON | ECHO;
  cfsetspeed(&settings, B38400);
  return settings;
}

// Every setting of a line, flags, rates and control characters, as it was.
inline void expectSameSettings(const termios& actual, const termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected));
  EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected));
  EXPECT_EQ(std::vector<cc_t>(actual.c_cc, actual.c_cc + NCCS),
            std::vector<cc_t>(expected.c_cc, expected.c_cc + NCCS));
}

}  // namespace pelcop::testing

#endif
