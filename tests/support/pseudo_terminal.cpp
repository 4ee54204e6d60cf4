/*
 * Creates a pseudo-terminal pair and lets a test play the far end of a serial line. The
 * constructor opens the master, unlocks the slave and opens it by name; the other methods then
 * pass bytes through the master or change the line's state through the slave. System calls that
 * fail outside reading and closing are thrown as errors with the text of errno.
 */
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pelcop::testing {
namespace {

// Bounds the wait for bytes that should already be on their way; never reached when they come.
constexpr int arrivalLimitMs = 5000;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  // The slave must be granted and unlocked before it can be opened below.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    fail("cannot create a pseudo-terminal");
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    fail("cannot name the pseudo-terminal");
  }
  slavePath_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    fail("cannot open " + slavePath_);
  }
}

PseudoTerminal::~PseudoTerminal() {
  close(slave_);
  closeMaster();
}

std::vector<std::uint8_t> PseudoTerminal::readFromMaster(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (;;) {
    pollfd master{master_, POLLIN, 0};
    // With count 8 and 5 bytes held, waits up to 5 seconds for more; from 8 on, the timeout of 0
    // only drains what is already there. The limit starts afresh with each poll.
    const int timeout = bytes.size() < count ? arrivalLimitMs : 0;
    const int ready = poll(&master, 1, timeout);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0 || (master.revents & POLLIN) == 0) {
      return bytes;
    }
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) {
      return bytes;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

void PseudoTerminal::writeToMaster(const std::vector<std::uint8_t>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t done = write(master_, bytes.data() + written, bytes.size() - written);
    if (done < 0 && errno != EINTR) {
      fail("cannot write to the master of " + slavePath_);
    }
    // An interrupted write returns -1 and counts as nothing written, so the same bytes are tried
    // again.
    written += done > 0 ? static_cast<std::size_t>(done) : 0;
  }
}

termios PseudoTerminal::slaveSettings() const {
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) {
    fail("cannot read the settings of " + slavePath_);
  }
  return settings;
}

void PseudoTerminal::setSlaveSettings(const termios& settings) {
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) {
    fail("cannot set " + slavePath_);
  }
}

void PseudoTerminal::suspendOutput() {
  if (tcflow(slave_, TCOOFF) != 0) {
    fail("cannot suspend the output of " + slavePath_);
  }
}

void PseudoTerminal::closeMaster() {
  if (master_ >= 0) {
    close(master_);
    // Makes a second call harmless: the destructor calls this too, and by then the number could
    // belong to another open file.
    master_ = -1;
  }
}

}  // namespace pelcop::testing
