/*
 * Gives a test the output of a running program line by line through a named pipe in a temporary
 * folder. The constructor makes the folder and the pipe and opens the reading end; nextLine() then
 * moves bytes from the pipe into pending_ and cuts lines off its front. What follows a line stays
 * in pending_ for the next call.
 */
#include "tests/support/output_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/program_run.h"

namespace pelcop::testing {
namespace {

// Bounds the wait for a line that should come; generous for a loaded machine.
constexpr std::chrono::seconds lineLimit{20};

}  // namespace

OutputPipe::OutputPipe() {
  std::string pattern = temporaryPattern("pipe");
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  folder_ = pattern;
  path_ = folder_ + "/output";
  // Open for reading before the program opens it for writing, so that its open does not wait.
  if (mkfifo(path_.c_str(), 0600) != 0 ||
      (descriptor_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    rmdir(folder_.c_str());
    throw std::runtime_error("cannot create the pipe " + path_);
  }
}

OutputPipe::~OutputPipe() {
  close(descriptor_);
  unlink(path_.c_str());
  rmdir(folder_.c_str());
}

std::optional<std::string> OutputPipe::nextLine() {
  const auto deadline = std::chrono::steady_clock::now() + lineLimit;
  for (;;) {
    // Looked for before any wait: with "a\nb\n" pending, this call returns "a" and the next one
    // "b" without touching the pipe.
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // Recomputed on each pass, so that output arriving in small pieces cannot stretch the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return std::nullopt;
    }
    pollfd pipe{descriptor_, POLLIN, 0};
    const int ready = poll(&pipe, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return std::nullopt;
    }
    std::array<char, 4096> chunk{};
    // Poll also wakes for a hang-up. Zero bytes means that no writer is left; EAGAIN goes back to
    // waiting.
    const ssize_t got = read(descriptor_, chunk.data(), chunk.size());
    if (got > 0) {
      pending_.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      return std::nullopt;
    }
  }
}

}  // namespace pelcop::testing
