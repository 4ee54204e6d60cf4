#include "tools/pelcop/virtual_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "protocol/hex_text.h"
#include "tools/pelcop/stop_signals.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {

VirtualSerialPort::VirtualSerialPort(std::optional<std::string> linkPath)
    : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  const auto fail = [this](const std::string& what) {
    const int error = errno;
    close();
    throw DeviceError(what + ": " + reasonFor(error));
  };
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    fail("cannot create a pseudo-terminal");
  }
  std::array<char, 128> name{};
  if (ptsname_r(master_, name.data(), name.size()) != 0) {
    fail("cannot name the pseudo-terminal");
  }
  slavePath_ = name.data();
  heldSlave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (heldSlave_ < 0) {
    fail("cannot open " + slavePath_);
  }
  termios settings{};
  if (tcgetattr(heldSlave_, &settings) != 0) {
    fail("cannot read the settings of " + slavePath_);
  }
  cfmakeraw(&settings);
  if (tcsetattr(heldSlave_, TCSANOW, &settings) != 0) {
    fail("cannot set " + slavePath_ + " raw");
  }
  if (linkPath) {
    if (::symlink(slavePath_.c_str(), linkPath->c_str()) != 0) {
      fail("cannot create the link " + quotedExcerpt(*linkPath));
    }
    linkPath_ = std::move(linkPath);
  }
}

VirtualSerialPort::~VirtualSerialPort() {
  close();
}

void VirtualSerialPort::close() noexcept {
  if (linkPath_) {
    ::unlink(linkPath_->c_str());
    linkPath_.reset();
  }
  if (heldSlave_ >= 0) {
    ::close(heldSlave_);
    heldSlave_ = -1;
  }
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
}

Received VirtualSerialPort::receive(std::span<std::uint8_t> buffer,
                                    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    StopSignals::throwIfReceived();
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::array<pollfd, 2> watched{{{master_, POLLIN, 0}, {StopSignals::descriptor(), POLLIN, 0}}};
    const int ready =
        ::poll(watched.data(), watched.size(),
               static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready < 0 && errno != EINTR) {
      throw DeviceError("cannot read from " + slavePath_ + ": " + reasonFor(errno));
    }
    if (ready == 0) {
      return {};
    }
    if ((watched[0].revents & POLLIN) == 0) {
      continue;
    }
    const ssize_t got = ::read(master_, buffer.data(), buffer.size());
    if (got > 0) {
      return {buffer.first(static_cast<std::size_t>(got)), false};
    }
    if (got < 0 && errno != EINTR && errno != EAGAIN) {
      throw DeviceError("cannot read from " + slavePath_ + ": " + reasonFor(errno));
    }
  }
}

}  // namespace pelcop::tool
