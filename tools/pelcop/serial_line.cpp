/*
 * Sends and receives raw bytes on a serial device that one program holds at a time. Construction
 * opens the device without blocking, locks it, notes the settings it had and applies its own;
 * destruction puts the old ones back. A send alternates between waiting for room and writing, then
 * watches the output queue until it is empty, all against one deadline. The waiting methods check
 * StopSignals as they loop, so a caught signal leaves them as an exception.
 */
#include "tools/pelcop/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/pelcop/stop_signals.h"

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
  // termios takes its own B constants, whose values need not equal the rate, so each rate is
  // mapped by hand. A rate added to supportedBaudRates needs a case here too, or configure()
  // refuses it.
  switch (baudRate) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    default:
      return B0;
  }
}

int openFlags(LineDirection direction) {
  // Non-blocking, so that neither a missing carrier nor a full buffer can hold the tool.
  const int common = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  switch (direction) {
    case LineDirection::send:
      return O_WRONLY | common;
    case LineDirection::receive:
      return O_RDONLY | common;
    case LineDirection::sendAndReceive:
      break;
  }
  return O_RDWR | common;
}

// Judges what the driver reports back, not what was asked for: a driver that took the 8 data bits
// but kept its old speed fails here. PARENB and CSTOPB both clear mean no parity and one stop bit.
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
  // Poll takes a negative timeout as waiting without limit, so a deadline already past must give
  // 0. With 0.3 ms left the result is 1.
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::string supportedRatesText() {
  std::string text = "(";
  for (std::size_t i = 0; i < supportedBaudRates.size(); ++i) {
    const bool last = i + 1 == supportedBaudRates.size();
    // The separator goes before each rate but the first: of five rates, i = 1 to 3 get a comma and
    // i = 4 gets " or ".
    text += (i == 0 ? "" : last ? " or " : ", ") + std::to_string(supportedBaudRates[i]);
  }
  return text + ")";
}

SerialLine::SerialLine(const std::string& devicePath, int baudRate, LineDirection direction,
                       milliseconds sendMargin)
    : devicePath_(devicePath),
      name_("the device " + devicePath),
      baudRate_(baudRate),
      sendMargin_(sendMargin),
      descriptor_(::open(devicePath.c_str(), openFlags(direction))) {
  if (descriptor_ < 0) {
    throw DeviceError("cannot open " + name_ + ": " +
                      (errno == EBUSY ? "it is in use by another program" : reason(errno)));
  }
  // The destructor does not run for an object whose constructor throws, so the descriptor has to
  // be closed here.
  try {
    // The lock comes first, so that the settings are not touched while another program that locks
    // has the device.
    holdExclusively();
    configure();
  } catch (...) {
    ::close(descriptor_);
    throw;
  }
}

SerialLine::~SerialLine() {
  // The settings go back while the descriptor is still open and the lock still held. Exclusive
  // mode belongs to the terminal, not to this descriptor, so it is switched off before the close.
  if (settingsChanged_) {
    ::tcsetattr(descriptor_, TCSANOW, &foundSettings_);
  }
  ::ioctl(descriptor_, TIOCNXCL);
  ::close(descriptor_);
}

void SerialLine::holdExclusively() {
  // The advisory lock holds against every program that locks too, root's included; exclusive mode
  // also turns away programs that open the device without locking it.
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    throw DeviceError("cannot open " + name_ + ": " +
                      (errno == EWOULDBLOCK ? "it is in use by another program" : reason(errno)));
  }
}

void SerialLine::configure() {
  const std::string failure = "cannot configure " + name_ + ": ";
  if (!isatty(descriptor_)) {
    throw DeviceError(failure + "it is not a terminal");
  }
  const speed_t speed = speedFor(baudRate_);
  // B0 must not reach tcsetattr, where it would hang up the line; a rate that is not offered ends
  // here, before anything on the device has changed.
  if (speed == B0) {
    throw DeviceError(failure + std::to_string(baudRate_) + " baud is not supported");
  }
  // Read before any change, because this copy is what the destructor restores.
  if (tcgetattr(descriptor_, &foundSettings_) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  if (::ioctl(descriptor_, TIOCEXCL) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  termios settings = foundSettings_;
  cfmakeraw(&settings);
  // cfmakeraw leaves the stop bits, hardware flow control, IXOFF and IXANY as they were, so these
  // are cleared by hand.
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at 0, read returns at once with whatever has arrived, and 0 when there is nothing.
  // That is why receive() reads only after poll has reported the line.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) {
    throw DeviceError(failure + reason(errno));
  }
  settingsChanged_ = true;
  if (tcsetattr(descriptor_, TCSANOW, &settings) != 0) {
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
  // One deadline covers both writing and emptying the queue. For 7 bytes at 4800 baud with the
  // default margin it is 15 + 2000 = 2015 ms from now.
  const auto deadline = steady_clock::now() + timeOnLine(bytes.size()) + sendMargin_;
  while (!bytes.empty()) {
    waitUntilWritable(deadline, bytes.size());
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      // The room that poll saw may be gone again; the loop goes back to waiting with the same
      // deadline.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
        continue;
      }
      throw DeviceError("cannot write to " + name_ + ": " + reason(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  waitUntilSent(deadline);
}

Received SerialLine::receive(std::span<std::uint8_t> buffer, milliseconds timeout) {
  // A timeout of 0 still polls once, so it collects bytes that have already arrived. The buffer
  // must not be empty: a read of no bytes returns 0, which is taken below for the end of the line.
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    StopSignals::throwIfReceived();
    std::array<pollfd, 2> watched{
        {{descriptor_, POLLIN, 0}, {StopSignals::descriptor(), POLLIN, 0}}};
    // Without stop signals caught the second descriptor is -1, which poll passes over.
    const int ready = ::poll(watched.data(), watched.size(), millisecondsUntil(deadline));
    if (ready < 0 && errno != EINTR) {
      throw DeviceError("cannot read from " + name_ + ": " + reason(errno));
    }
    if (ready == 0) {
      return {};
    }
    // Only the stop descriptor woke the poll, or EINTR left the events at 0; the next pass throws
    // if a signal was caught.
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    // Bytes are handed over before the hang-up is considered, so what was still queued when the
    // line dropped is not lost.
    if (got > 0) {
      return {buffer.first(static_cast<std::size_t>(got)), false};
    }
    // A hung-up line reads as the end, or as EIO on a pseudo-terminal whose other side closed.
    if (got == 0 || errno == EIO || (watched[0].revents & POLLHUP) != 0) {
      return {{}, true};
    }
    if (errno != EINTR && errno != EAGAIN) {
      throw DeviceError("cannot read from " + name_ + ": " + reason(errno));
    }
  }
}

// At 4800 baud this is 10,000,000 / 4800 = 2083 microseconds, rounded down. The division is sound
// because configure() lets no object exist with a rate that speedFor() does not know, so baudRate_
// is not 0.
std::chrono::microseconds SerialLine::characterTime() const noexcept {
  return std::chrono::microseconds(bitsPerByte * 1'000'000 / baudRate_);
}

void SerialLine::waitUntilWritable(Deadline deadline, std::size_t bytesLeft) {
  for (;;) {
    StopSignals::throwIfReceived();
    const int timeout = millisecondsUntil(deadline);
    // As the remaining time is rounded up, 0 means the deadline has really passed. A poll that
    // times out comes back here to be reported.
    if (timeout == 0) {
      throw DeviceError("cannot write to " + name_ + ": it stopped taking bytes, " +
                        std::to_string(bytesLeft) + " bytes not sent (is its output suspended?)");
    }
    pollfd line{descriptor_, POLLOUT, 0};
    const int ready = ::poll(&line, 1, timeout);
    if (ready < 0 && errno != EINTR) {
      throw DeviceError("cannot write to " + name_ + ": " + reason(errno));
    }
    // Tested before POLLOUT, since a line that hung up may be reported as writable as well.
    if (ready > 0 && (line.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      throw DeviceError("cannot write to " + name_ + ": the line hung up");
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
      throw DeviceError("cannot watch the output of " + name_ + ": " + reason(errno));
    }
    if (queued <= 0) {
      return;
    }
    const int timeout = millisecondsUntil(deadline);
    if (timeout == 0) {
      throw DeviceError("the bytes did not leave " + name_ + ": " + std::to_string(queued) +
                        " still queued");
    }
    // Sleeps 2 ms, or less when the deadline is nearer. A signal ends the pause early and the next
    // line turns it into the exception.
    StopSignals::pause(std::min(queuePollStep, milliseconds(timeout)));
    StopSignals::throwIfReceived();
  }
}

milliseconds SerialLine::timeOnLine(std::size_t byteCount) const {
  const auto bits = static_cast<milliseconds::rep>(byteCount) * bitsPerByte;
  // Rounds up so that the line is never given too little time: 7 bytes are 70 bits, and (70000 +
  // 4799) / 4800 gives 15 ms where the exact time is 14.58.
  return milliseconds((bits * 1000 + baudRate_ - 1) / baudRate_);
}

}  // namespace pelcop::tool
