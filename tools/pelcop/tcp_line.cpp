/*
 * Carries raw bytes over TCP, either on a connection it makes itself or on one taken from a
 * listener. An address text is parsed, resolved to a list of candidates, and the candidates are
 * tried in order until one connects or can be listened on. The sockets made here are non-blocking,
 * so waiting happens in waitFor(), which keeps to a deadline and throws when a stop signal was
 * caught. Other failures come out as DeviceError with the address or peer in the message.
 */
#include "tools/pelcop/tcp_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/stop_signals.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A listener given no host stays on this machine: a virtual peer is not put on the network unasked.
constexpr const char* defaultListenHost = "127.0.0.1";

std::string reason(int error) {
  return std::strerror(error);
}

int millisecondsUntil(steady_clock::time_point deadline) {
  // Rounded up, so that poll does not wake just before the deadline, and held at 0, because a
  // negative timeout would make poll wait without limit.
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

std::string displayName(const TcpAddress& address) {
  // Only an IPv6 host contains a colon. The brackets keep its colons apart from the port's: host
  // ::1 and port 4001 give tcp:[::1]:4001.
  const bool isIpv6 = address.host.find(':') != std::string::npos;
  return "tcp:" + (isIpv6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

// Waits for `events` on `socket` or a stop signal; returns the socket's events, 0 on time-out.
short waitFor(int socket, short events, steady_clock::time_point deadline) {
  for (;;) {
    StopSignals::throwIfReceived();
    std::array<pollfd, 2> watched{{{socket, events, 0}, {StopSignals::descriptor(), POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), millisecondsUntil(deadline));
    if (ready < 0 && errno != EINTR) {
      // A failed poll is passed on as an error event, so the caller goes on to its own socket call
      // and takes the reason from there.
      return POLLERR;
    }
    if (ready == 0) {
      return 0;
    }
    // With no event on the socket, either the stop descriptor or EINTR ended the poll; the next
    // pass throws if a signal was caught.
    if (watched[0].revents != 0) {
      return watched[0].revents;
    }
  }
}

// Owns the list from getaddrinfo, so that it is freed on a return from the middle of the loop as
// well as on an exception. Copying is barred because two owners would free it twice.
struct AddressList {
  addrinfo* first = nullptr;
  AddressList() = default;
  ~AddressList() {
    if (first != nullptr) {
      freeaddrinfo(first);
    }
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  AddressList(AddressList&&) = delete;
  AddressList& operator=(AddressList&&) = delete;
};

void resolve(const TcpAddress& address, bool forListening, AddressList& list,
             const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = forListening ? AI_PASSIVE : 0;
  const int failed = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &list.first);
  // getaddrinfo returns codes of its own, not errno values, hence gai_strerror.
  if (failed != 0) {
    throw DeviceError("cannot find " + name + ": " + gai_strerror(failed));
  }
}

// A non-blocking socket for one of the addresses a name resolved to, or -1 with errno set.
int socketFor(const addrinfo& candidate) {
  return ::socket(candidate.ai_family, candidate.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

}  // namespace

TcpAddress parseTcpAddress(std::string_view option, std::string_view text, bool hostOptional) {
  const std::string form = hostOptional ? "tcp:[HOST:]PORT" : "tcp:HOST:PORT";
  // Always throws; the return type only lets callers write it as a return statement.
  const auto refuse = [&](const std::string& why) -> TcpAddress {
    throw UsageError(std::string(option) + ": " + quotedExcerpt(text) + " " + why + " (" + form +
                     ")");
  };
  if (!text.starts_with("tcp:")) {
    return refuse("is not a TCP address");
  }
  std::string_view rest = text.substr(4);
  TcpAddress address;
  // The last colon starts the port, so the colons of an IPv6 host stay with the host: [::1]:4001
  // splits into [::1] and 4001, and the brackets then come off.
  const std::size_t portStart = rest.rfind(':');
  if (portStart == std::string_view::npos) {
    if (!hostOptional) {
      return refuse("has no host");
    }
    address.host = defaultListenHost;
  } else {
    std::string_view host = rest.substr(0, portStart);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    }
    // A colon with nothing before it, as in tcp::4001, is refused even where the host is optional;
    // leaving the host out means leaving out its colon too.
    if (host.empty()) {
      return refuse("has no host");
    }
    address.host = host;
    rest = rest.substr(portStart + 1);
  }
  // Port 0 is allowed only for listening, where the system then picks a free port; nothing can be
  // connected to at 0.
  const std::int64_t port = parseInteger(option, rest, hostOptional ? 0 : 1, 65535);
  address.port = std::to_string(port);
  return address;
}

TcpLine::TcpLine(const TcpAddress& address, milliseconds connectTime, milliseconds sendTime)
    : name_(displayName(address)), sendTime_(sendTime) {
  AddressList list;
  resolve(address, false, list, name_);
  // All candidates share this one deadline, so a slow first address leaves less time for those
  // after it.
  const auto deadline = steady_clock::now() + connectTime;
  std::string failure = "no address";
  for (const addrinfo* candidate = list.first; candidate != nullptr;
       candidate = candidate->ai_next) {
    const int socket = socketFor(*candidate);
    if (socket < 0) {
      failure = reason(errno);
      continue;
    }
    int error = 0;
    if (::connect(socket, candidate->ai_addr, candidate->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        // A non-blocking connect goes on in the background, and the socket becomes writable when
        // it has ended, in success or failure. SO_ERROR tells which: it sets error to 0 for a
        // connection made.
        const short events = waitFor(socket, POLLOUT, deadline);
        socklen_t length = sizeof error;
        if (events == 0) {
          error = ETIMEDOUT;
        } else if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
          error = errno;
        }
      }
    }
    if (error == 0) {
      socket_ = socket;
      // Small writes leave at once instead of being held back until earlier data is acknowledged.
      const int noDelay = 1;
      ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
      return;
    }
    ::close(socket);
    // Only the failure of the last candidate tried reaches the message.
    failure = reason(error);
  }
  throw DeviceError("cannot connect to " + name_ + ": " + failure);
}

// Takes over the socket, which the destructor closes. It should be non-blocking, as accept() makes
// it, because send() relies on EAGAIN to get to its deadline.
TcpLine::TcpLine(int connectedSocket, std::string name, milliseconds sendTime)
    : name_(std::move(name)), sendTime_(sendTime), socket_(connectedSocket) {}

TcpLine::~TcpLine() {
  ::close(socket_);
}

void TcpLine::send(std::span<const std::uint8_t> bytes) {
  const auto deadline = steady_clock::now() + sendTime_;
  while (!bytes.empty()) {
    // Tries to send first and waits only when the socket's buffer is full. MSG_NOSIGNAL makes a
    // closed peer an EPIPE error here instead of a SIGPIPE that could end the process.
    const ssize_t written = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written >= 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) {
      StopSignals::throwIfReceived();
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      throw DeviceError("cannot send to " + name_ + ": " + reason(errno));
    }
    // Any event, an error included, leads back to the send call, which then succeeds or gives the
    // reason.
    const short events = waitFor(socket_, POLLOUT, deadline);
    if (events == 0) {
      throw DeviceError("cannot send to " + name_ + ": it stopped taking bytes, " +
                        std::to_string(bytes.size()) + " bytes not sent");
    }
  }
}

Received TcpLine::receive(std::span<std::uint8_t> buffer, milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    const short events = waitFor(socket_, POLLIN, deadline);
    if (events == 0) {
      return {};
    }
    // The buffer must have room: a read of no bytes returns 0, which is taken below for the end.
    const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
    if (got > 0) {
      return {buffer.first(static_cast<std::size_t>(got)), false};
    }
    // A peer that resets the connection counts as gone, just like one that closes it in order.
    if (got == 0 || errno == ECONNRESET) {
      return {{}, true};
    }
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      throw DeviceError("cannot read from " + name_ + ": " + reason(errno));
    }
  }
}

TcpListener::TcpListener(const TcpAddress& address) : name_(displayName(address)) {
  AddressList list;
  resolve(address, true, list, name_);
  std::string failure = "no address";
  for (const addrinfo* candidate = list.first; candidate != nullptr;
       candidate = candidate->ai_next) {
    const int socket = socketFor(*candidate);
    if (socket < 0) {
      failure = reason(errno);
      continue;
    }
    // Lets the port be bound again while connections of an earlier listener are still in
    // TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(socket, candidate->ai_addr, candidate->ai_addrlen) == 0 &&
        ::listen(socket, 4) == 0) {
      sockaddr_storage bound{};
      socklen_t length = sizeof bound;
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
      // The port is read back from the socket, since only the system knows it when 0 was asked
      // for. It comes in network byte order, and the name is then rebuilt to show the real port.
      port_ = ntohs(bound.ss_family == AF_INET6
                        ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
      socket_ = socket;
      name_ = displayName({address.host, std::to_string(port_)});
      return;
    }
    // The reason is taken before the close, which may overwrite errno.
    failure = reason(errno);
    ::close(socket);
  }
  throw DeviceError("cannot listen on " + name_ + ": " + failure);
}

TcpListener::~TcpListener() {
  ::close(socket_);
}

std::unique_ptr<TcpLine> TcpListener::accept(milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    if (waitFor(socket_, POLLIN, deadline) == 0) {
      return nullptr;
    }
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
    // asked for here; TcpLine needs it.
    const int connection = ::accept4(socket_, reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      std::array<char, INET6_ADDRSTRLEN> host{};
      const void* raw =
          peer.ss_family == AF_INET6
              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr)
              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr);
      inet_ntop(peer.ss_family, raw, host.data(), host.size());
      // From here the TcpLine owns the connection and closes it.
      return std::make_unique<TcpLine>(connection, "the client at " + std::string(host.data()));
    }
    // A client may give up between the poll and the accept. That is no fault of the listener, so
    // it goes on waiting for another until the same deadline.
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED) {
      throw DeviceError("cannot accept on " + name_ + ": " + reason(errno));
    }
  }
}

}  // namespace pelcop::tool
