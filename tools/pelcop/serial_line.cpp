#include "tools/pelcop/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace pelcop::tool {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int bitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr milliseconds queuePollStep{2};

std::string reason(int error) {
  return std::strerror(error);
}

// B0, which means hanging up, stands for any rate the tool does not offer.
speed_t speedFor(int baudRate) {
  switch (baudRate) {
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    default:
      return B0;
  }
}

bool hasLineSettings(const termios& settings, speed_t speed) {
  const bool eightDataBits = (settings.c_cflag & CSIZE) == CS8;
  const bool noParityOneStopBit = (settings.c_cflag & (PARENB | CSTOPB)) == 0;
  const bool noFlowControl =
      (settings.c_cflag & CRTSCTS) == 0 && (settings.c_iflag & (IXON | IXOFF)) == 0;
  const bool bytesUnchanged = (settings.c_oflag & OPOST) == 0;
  return eightDataBits && noParityOneStopBit && noFlowControl && bytesUnchanged &&
         (settings.c_cflag & CLOCAL) != 0 && cfgetospeed(&settings) == speed;
}

// Poll takes whole milliseconds; rounding up keeps it from waking just before the deadline.
int millisecondsUntil(steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::string supportedRatesText() {
  std::string text = "(";
  for (std::size_t i = 0; i < supportedBaudRates.size(); ++i) {
    const bool last = i + 1 == supportedBaudRates.size();
    text += (i == 0 ? "" : last ? " or " : ", ") + std::to_string(supportedBaudRates[i]);
  }
  return text + ")";
}

SerialLine::SerialLine(const std::string& devicePath, int baudRate, milliseconds sendMargin)
    : devicePath_(devicePath),
      baudRate_(baudRate),
      sendMargin_(sendMargin),
      // Non-blocking, so that neither a missing carrier nor a full buffer can hold the tool.
      descriptor_(::open(devicePath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  if (descriptor_ < 0) {
    throw DeviceError("cannot open the device " + devicePath + ": " + reason(errno));
  }
  try {
    configure();
  } catch (...) {
    ::close(descriptor_);
    throw;
  }
}

SerialLine::~SerialLine() {
  ::close(descriptor_);
}

void SerialLine::configure() {
  const std::string failure = "cannot configure the device " + devicePath_ + ": ";
  if (!isatty(descriptor_)) {
    throw DeviceError(failure + "it is not a terminal");
  }
  const speed_t speed = speedFor(baudRate_);
  if (speed == B0) {
    throw DeviceError(failure + std::to_string(baudRate_) + " baud is not supported");
  }
  termios settings{};
  if (tcgetattr(descriptor_, &settings) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0 ||
      tcsetattr(descriptor_, TCSANOW, &settings) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  // tcsetattr succeeds when the driver takes any one of the settings, so read them all back.
  termios applied{};
  if (tcgetattr(descriptor_, &applied) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  if (!hasLineSettings(applied, speed)) {
    throw DeviceError(failure + "it does not keep " + std::to_string(baudRate_) +
                      " baud, 8 data bits, no parity, one stop bit and no flow control");
  }
}

void SerialLine::send(std::span<const std::uint8_t> bytes) {
  const auto deadline = steady_clock::now() + timeOnLine(bytes.size()) + sendMargin_;
  while (!bytes.empty()) {
    waitUntilWritable(deadline, bytes.size());
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
        continue;
      }
      throw DeviceError("cannot write to the device " + devicePath_ + ": " + reason(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  waitUntilSent(deadline);
}

void SerialLine::waitUntilWritable(Deadline deadline, std::size_t bytesLeft) {
  for (;;) {
    const int timeout = millisecondsUntil(deadline);
    if (timeout == 0) {
      throw DeviceError("cannot write to the device " + devicePath_ +
                        ": it stopped taking bytes, " + std::to_string(bytesLeft) +
                        " bytes not sent (is its output suspended?)");
    }
    pollfd line{descriptor_, POLLOUT, 0};
    const int ready = ::poll(&line, 1, timeout);
    if (ready < 0 && errno != EINTR) {
      throw DeviceError("cannot write to the device " + devicePath_ + ": " + reason(errno));
    }
    if (ready > 0 && (line.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      throw DeviceError("cannot write to the device " + devicePath_ + ": the line hung up");
    }
    if (ready > 0 && (line.revents & POLLOUT) != 0) {
      return;
    }
  }
}

// tcdrain could wait for ever on a line that never empties, so the output queue is watched up to
// the deadline instead.
void SerialLine::waitUntilSent(Deadline deadline) {
  for (;;) {
    int queued = 0;
    if (::ioctl(descriptor_, TIOCOUTQ, &queued) != 0) {
      throw DeviceError("cannot watch the output of the device " + devicePath_ + ": " +
                        reason(errno));
    }
    if (queued <= 0) {
      return;
    }
    const int timeout = millisecondsUntil(deadline);
    if (timeout == 0) {
      throw DeviceError("the bytes did not leave the device " + devicePath_ + ": " +
                        std::to_string(queued) + " still queued");
    }
    std::this_thread::sleep_for(std::min(queuePollStep, milliseconds(timeout)));
  }
}

milliseconds SerialLine::timeOnLine(std::size_t byteCount) const {
  const auto bits = static_cast<milliseconds::rep>(byteCount) * bitsPerByte;
  return milliseconds((bits * 1000 + baudRate_ - 1) / baudRate_);
}

}  // namespace pelcop::tool
