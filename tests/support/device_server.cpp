/*
 * Implements a one-client TCP server on the loopback address for tests. The constructor binds and
 * listens, address() gives the text to connect with, and a client is accepted either explicitly or
 * by receiveUntilClosed. A client must have been accepted before send is called.
 */
#include "tests/support/device_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pelcop::testing {
namespace {

// Bounds the wait for a client that should already be connecting; never reached when it comes.
constexpr int connectLimitMs = 5000;

}  // namespace

DeviceServer::DeviceServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof bound;
  // With the port left at zero, bind lets the system choose one; getsockname then writes the
  // chosen port back into bound.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&bound), length) != 0 ||
      ::listen(socket_, 1) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    throw std::runtime_error("cannot listen on the loopback address");
  }
  port_ = ntohs(bound.sin_port);
}

DeviceServer::~DeviceServer() {
  closeClient();
  ::close(socket_);
}

std::string DeviceServer::address() const {
  return "tcp:127.0.0.1:" + std::to_string(port_);
}

bool DeviceServer::acceptClient() {
  pollfd listening{socket_, POLLIN, 0};
  if (::poll(&listening, 1, connectLimitMs) != 1) {
    return false;
  }
  client_ = ::accept(socket_, nullptr, nullptr);
  return client_ >= 0;
}

bool DeviceServer::send(const std::vector<std::uint8_t>& bytes) const {
  return ::write(client_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> DeviceServer::receiveUntilClosed() {
  std::vector<std::uint8_t> bytes;
  if (client_ < 0 && !acceptClient()) {
    return bytes;
  }
  std::uint8_t chunk[256];
  // Zero means the client closed its side and a negative value an error; either ends the loop with
  // the bytes received so far.
  for (ssize_t got = 0; (got = ::read(client_, chunk, sizeof chunk)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  closeClient();
  return bytes;
}

void DeviceServer::closeClient() {
  if (client_ >= 0) {
    ::close(client_);
    // Marks the descriptor as closed, so the destructor does not close it a second time.
    client_ = -1;
  }
}

}  // namespace pelcop::testing
