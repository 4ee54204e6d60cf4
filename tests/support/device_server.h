#ifndef PELCOP_TESTS_SUPPORT_DEVICE_SERVER_H
#define PELCOP_TESTS_SUPPORT_DEVICE_SERVER_H

#include <cstdint>
#include <string>
#include <vector>

namespace pelcop::testing {

// A serial device server on the loopback address, standing in for ser2net or an encoder box: it
// listens on a port the system picks and talks to one client at a time.
class DeviceServer {
 public:
  DeviceServer();
  ~DeviceServer();
  DeviceServer(const DeviceServer&) = delete;
  DeviceServer& operator=(const DeviceServer&) = delete;
  DeviceServer(DeviceServer&&) = delete;
  DeviceServer& operator=(DeviceServer&&) = delete;

  // "tcp:127.0.0.1:PORT", as the tool takes it.
  std::string address() const;

  // Waits a few seconds at most for a client; false when none came.
  bool acceptClient();

  // Sends to the client as if a host on the server's line had; false when not all went.
  bool send(const std::vector<std::uint8_t>& bytes) const;

  // Everything a client sent before it closed the connection, accepting it first if need be.
  std::vector<std::uint8_t> receiveUntilClosed();

  void closeClient();

 private:
  int socket_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace pelcop::testing

#endif
