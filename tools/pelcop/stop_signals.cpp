/*
 * Turns stop signals into a remembered number and a readable pipe, which waiting code polls or
 * checks between steps. The handler can reach only file-wide state, so one StopSignals object may
 * live at a time. The static functions also work without one: the descriptor is then -1, which
 * poll ignores.
 */
#include "tools/pelcop/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

constexpr std::array<int, 3> stopSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
int wakePipe[2] = {-1, -1};
std::array<struct sigaction, stopSignals.size()> previousActions{};

extern "C" void onStopSignal(int signal) {
  const int savedErrno = errno;
  // The first signal wins, so a later one does not change the exit code.
  if (caughtSignal == 0) {
    caughtSignal = signal;
  }
  const char wake = 1;
  // A full pipe already wakes the reader.
  [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &wake, 1);
  errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
  caughtSignal = 0;
  // The pipe exists before the handlers, so they never write to -1. Being non-blocking, it cannot
  // hold the handler when full.
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw ToolError(exitUnavailable, "cannot watch for signals: " + reasonFor(errno));
  }
  struct sigaction action {};
  action.sa_handler = &onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns with EINTR and the run sees the signal at once.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < stopSignals.size(); ++i) {
    sigaction(stopSignals[i], &action, &previousActions[i]);
  }
}

StopSignals::~StopSignals() {
  // The handlers go back before the pipe closes; otherwise a late signal could write into a
  // descriptor number that is closed or reused.
  for (std::size_t i = 0; i < stopSignals.size(); ++i) {
    sigaction(stopSignals[i], &previousActions[i], nullptr);
  }
  ::close(wakePipe[0]);
  ::close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
}

int StopSignals::received() noexcept {
  return caughtSignal;
}

int StopSignals::descriptor() noexcept {
  return wakePipe[0];
}

bool StopSignals::pause(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (received() == 0) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return true;
    }
    // The pipe is not read, so it stays readable after a signal. Poll's result is not needed, as
    // the loop checks the signal and the time again.
    pollfd wake{descriptor(), POLLIN, 0};
    ::poll(&wake, 1, static_cast<int>(left.count()));
  }
  return false;
}

void StopSignals::throwIfReceived() {
  if (const int signal = received(); signal != 0) {
    throw ToolError(static_cast<ExitCode>(exitInterrupted + signal), "");
  }
}

}  // namespace pelcop::tool
