// How long a frame's line takes to leave `pelcop monitor`: the time from writing a frame's last
// byte to a pseudo-terminal's master until its line can be read from the monitor's standard
// output, a pipe, as another program reads it. A tool, not a test: it prints the figures.
//
//   monitor_latency [FRAMES] [PATH_TO_PELCOP]
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The limit applies to each wait for more bytes, not to a whole line: a line that trickles in
// restarts it with every chunk.
constexpr int lineLimitMs = 5000;
constexpr auto pauseBetweenFrames = std::chrono::milliseconds(20);

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// Reads from the pipe until a whole line has come; false when none came in time.
bool readLine(int pipe, std::string& pending) {
  for (;;) {
    const std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      // Only the first line is dropped. Bytes after its newline stay in `pending`, so when one
      // read brings two lines, the next call returns at once without polling.
      pending.erase(0, end + 1);
      return true;
    }
    pollfd readable{pipe, POLLIN, 0};
    // poll gives 0 when the time runs out and -1 on an error, and both end the wait.
    if (poll(&readable, 1, lineLimitMs) != 1) {
      return false;
    }
    std::array<char, 4096> chunk{};
    const ssize_t got = read(pipe, chunk.data(), chunk.size());
    // A read of 0 bytes means that no write end of the pipe is open any more, as when the monitor
    // has exited.
    if (got <= 0) {
      return false;
    }
    pending.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

// Takes the value at the rank rounded down, without interpolating: for 500 values and a share of
// 0.99, 0.99 * 499 = 494.01 picks index 494. The values must be in ascending order and not empty,
// since size() - 1 would wrap round at 0.
double percentile(const std::vector<double>& sorted, double share) {
  const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is no number reads as 0 and is raised to 1, so at least one latency is measured and
  // percentile and back() have a value to return.
  const int frames =
      argc > 1 ? static_cast<int>(std::clamp(std::strtol(argv[1], nullptr, 10), 1L, 1000000L))
               : 500;
  const std::string pelcop =
      argc > 2 ? argv[2]
               : (std::filesystem::canonical("/proc/self/exe").parent_path() / "pelcop").string();

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    fail("cannot create a pseudo-terminal");
  }
  std::array<char, 128> slave{};
  if (ptsname_r(master, slave.data(), slave.size()) != 0) {
    fail("cannot name the pseudo-terminal");
  }
  std::array<int, 2> output{};
  if (pipe2(output.data(), O_CLOEXEC) != 0) {
    fail("cannot make a pipe");
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made on standard output does not inherit close-on-exec, so it stays open in the
  // monitor while both original pipe ends close there.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<std::string> words = {pelcop, "monitor", "--device", slave.data(), "--all"};
  // The pointers refer to the strings in `words`, which must stay unchanged until the spawn; the
  // list has to end in a null pointer.
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) {
    arguments.push_back(word.data());
  }
  arguments.push_back(nullptr);
  pid_t monitor = -1;
  if (posix_spawn(&monitor, pelcop.c_str(), &actions, nullptr, arguments.data(), environ) != 0) {
    fail("cannot start " + pelcop);
  }
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, the monitor's standard output is the write end left, so its exit shows
  // up in readLine as end of file instead of a timeout.
  close(output[1]);

  std::string pending;
  // Waiting for a first line before any frame is written keeps the monitor's start-up out of the
  // figures.
  if (!readLine(output[0], pending)) {
    fail("the monitor did not start");
  }
  // The last byte is the exclusive-or of the seven before it: 0xA0 ^ 0x01 ^ 0x02 ^ 0x1F ^ 0xAF =
  // 0x13 in the first frame. Changing any other byte means computing it anew.
  const std::array<std::array<std::uint8_t, 8>, 2> frameBytes = {{
      {0xA0, 0x01, 0x00, 0x02, 0x1F, 0x00, 0xAF, 0x13},
      {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E},
  }};
  std::vector<double> latencies;
  for (int frame = 0; frame < frames; ++frame) {
    const auto& bytes = frameBytes[static_cast<std::size_t>(frame % 2)];
    const Clock::time_point written = Clock::now();
    if (write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      fail("cannot write to the pseudo-terminal");
    }
    // Each frame's line is awaited before the next frame is written, so lines and frames pair up
    // one to one.
    if (!readLine(output[0], pending)) {
      fail("no line for frame " + std::to_string(frame));
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - written).count());
    std::this_thread::sleep_for(pauseBetweenFrames);
  }
  kill(monitor, SIGINT);
  waitpid(monitor, nullptr, 0);

  std::sort(latencies.begin(), latencies.end());
  std::printf("%d frames, from the last byte written to the line read, in microseconds:\n", frames);
  std::printf("median %.0f, 99th percentile %.0f, largest %.0f\n", percentile(latencies, 0.5),
              percentile(latencies, 0.99), latencies.back());
  return 0;
}
