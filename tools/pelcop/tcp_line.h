#ifndef PELCOP_TOOLS_PELCOP_TCP_LINE_H
#define PELCOP_TOOLS_PELCOP_TCP_LINE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tools/pelcop/line.h"

namespace pelcop::tool {

// "tcp:HOST:PORT" taken apart; HOST may be a name, an IPv4 address or an IPv6 address in brackets.
struct TcpAddress {
  std::string host;
  std::string port;
};

// Reads "tcp:HOST:PORT", or "tcp:[HOST:]PORT" when `hostOptional`. Throws UsageError naming
// `option` for anything else.
TcpAddress parseTcpAddress(std::string_view option, std::string_view text, bool hostOptional);

// A connection to a serial device server's raw TCP port, where the bytes pass unchanged to and from
// its serial line.
class TcpLine final : public Line {
 public:
  static constexpr std::chrono::milliseconds defaultConnectTime{5000};
  static constexpr std::chrono::milliseconds defaultSendTime{2000};

  // Connects within `connectTime`. Throws DeviceError with the address and the reason.
  explicit TcpLine(const TcpAddress& address,
                   std::chrono::milliseconds connectTime = defaultConnectTime,
                   std::chrono::milliseconds sendTime = defaultSendTime);
  // Takes a connection already accepted, as a listening tool does.
  TcpLine(int connectedSocket, std::string name,
          std::chrono::milliseconds sendTime = defaultSendTime);
  ~TcpLine() override;
  TcpLine(const TcpLine&) = delete;
  TcpLine& operator=(const TcpLine&) = delete;
  TcpLine(TcpLine&&) = delete;
  TcpLine& operator=(TcpLine&&) = delete;

  void send(std::span<const std::uint8_t> bytes) override;
  Received receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
  const std::string& name() const noexcept override { return name_; }
  std::chrono::microseconds characterTime() const noexcept override { return {}; }

 private:
  std::string name_;
  std::chrono::milliseconds sendTime_;
  int socket_ = -1;
};

// A port that device-server clients connect to. Accepts one connection at a time.
class TcpListener {
 public:
  // Throws DeviceError when the address cannot be bound.
  explicit TcpListener(const TcpAddress& address);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  TcpListener(TcpListener&&) = delete;
  TcpListener& operator=(TcpListener&&) = delete;

  // The port bound, which is the one chosen by the system when 0 was asked for.
  std::uint16_t port() const noexcept { return port_; }
  const std::string& name() const noexcept { return name_; }

  // Waits up to `timeout` for a client; null when none came in time.
  std::unique_ptr<TcpLine> accept(std::chrono::milliseconds timeout);

 private:
  std::string name_;
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace pelcop::tool

#endif
