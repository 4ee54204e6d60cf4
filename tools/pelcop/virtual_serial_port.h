#ifndef PELCOP_TOOLS_PELCOP_VIRTUAL_SERIAL_PORT_H
#define PELCOP_TOOLS_PELCOP_VIRTUAL_SERIAL_PORT_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/pelcop/line.h"

namespace pelcop::tool {

// A pseudo-terminal standing in for a dome's serial port: a host opens the slave by its path as
// it would open /dev/ttyUSB0, and the bytes it sends are read here on the master. The slave is
// set raw and held open for as long as the port lives, so that a host finds raw settings when it
// opens it, and so that a host closing it is not a hang-up: the next host may open it again.
class VirtualSerialPort {
 public:
  // Creates the pair, and the symbolic link `linkPath` to the slave when one is given. Throws
  // DeviceError when either cannot be made.
  explicit VirtualSerialPort(std::optional<std::string> linkPath = std::nullopt);
  // Removes the link.
  ~VirtualSerialPort();
  VirtualSerialPort(const VirtualSerialPort&) = delete;
  VirtualSerialPort& operator=(const VirtualSerialPort&) = delete;
  VirtualSerialPort(VirtualSerialPort&&) = delete;
  VirtualSerialPort& operator=(VirtualSerialPort&&) = delete;

  const std::string& slavePath() const noexcept { return slavePath_; }

  // Waits up to `timeout` for bytes from the host; never ends, as the slave stays open. A stop
  // signal cuts the wait short as on every line.
  Received receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);

 private:
  void close() noexcept;

  int master_ = -1;
  int heldSlave_ = -1;
  std::string slavePath_;
  std::optional<std::string> linkPath_;
};

}  // namespace pelcop::tool

#endif
