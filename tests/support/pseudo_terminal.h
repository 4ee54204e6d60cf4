#ifndef PELCOP_TESTS_SUPPORT_PSEUDO_TERMINAL_H
#define PELCOP_TESTS_SUPPORT_PSEUDO_TERMINAL_H

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelcop::testing {

// A pseudo-terminal pair standing in for a serial line: the code under test opens the slave by its
// path, the test reads what arrives on the master. The test keeps the slave open too, so that the
// line's settings outlive the code that set them.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& slavePath() const { return slavePath_; }

  // Waits for `count` bytes on the master, for a few seconds at most, then takes whatever else is
  // already there: a line that adds bytes shows up as a longer result.
  std::vector<std::uint8_t> readFromMaster(std::size_t count);

  // Writes every byte to the master, as a host on the line would send them to the code under test.
  void writeToMaster(const std::vector<std::uint8_t>& bytes);

  termios slaveSettings() const;
  void setSlaveSettings(const termios& settings);

  // Stops the slave's output, as a dome's line does under XOFF: writes no longer go through.
  void suspendOutput();

  // Hangs the line up for whoever holds the slave.
  void closeMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace pelcop::testing

#endif
