/*
 * Runs a program to its end and collects its exit code and output. The streams are described first
 * as spawn actions, which take effect in the child, then the child is started and waited for, and
 * its output is read back from temporary files. Because those are files and not pipes, a child
 * that writes a lot never blocks on a parent that is only waiting.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pelcop::testing {
namespace {

// A file in the temporary folder, removed when the object goes.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::string pattern = temporaryPattern("test");
    // Creates the file as well as its name, by filling in the X's of the pattern in place. It must
    // exist beforehand, since the child opens it without O_CREAT.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
      throw std::runtime_error("cannot create a temporary file");
    }
    close(descriptor);
    path_ = pattern;
  }
  ~TemporaryFile() { std::remove(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  std::string read() const { return contentsOf(path_); }

 private:
  std::string path_;
};

// Sets up one standard descriptor of the child. Returns the pipe's writing end to close once the
// child has it, or -1.
int setUpStream(posix_spawn_file_actions_t& actions, int descriptor, StreamEnd end,
                const std::string& capturePath, int captureFlags) {
  switch (end) {
    case StreamEnd::captured:
      posix_spawn_file_actions_addopen(&actions, descriptor, capturePath.c_str(), captureFlags, 0);
      return -1;
    case StreamEnd::closed:
      posix_spawn_file_actions_addclose(&actions, descriptor);
      return -1;
    case StreamEnd::full:
      posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/full", O_WRONLY, 0);
      return -1;
    case StreamEnd::readerGone: {
      std::array<int, 2> ends{};
      // O_CLOEXEC keeps both original descriptors out of the started program; the copy made by
      // dup2 does not carry the flag and stays open there.
      if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create a pipe");
      }
      close(ends[0]);
      posix_spawn_file_actions_adddup2(&actions, ends[1], descriptor);
      return ends[1];
    }
  }
  return -1;
}

}  // namespace

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string temporaryPattern(const std::string& stem) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr ? folder : "/tmp") + "/pelcop-" + stem + "-XXXXXX";
}

ArgumentVector::ArgumentVector(const std::string& program,
                               const std::vector<std::string>& arguments)
    : words_{program} {
  words_.insert(words_.end(), arguments.begin(), arguments.end());
  pointers_.reserve(words_.size() + 1);
  // Taken only once words_ is complete: a growing vector moves its strings, and a short string
  // holds its characters inside itself, so earlier pointers would dangle.
  for (std::string& word : words_) {
    pointers_.push_back(word.data());
  }
  // Exec finds the end of the arguments by this null pointer.
  pointers_.push_back(nullptr);
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input) {
  ProgramStreams streams;
  streams.input = input;
  return runProgram(program, arguments, streams);
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramStreams& streams) {
  TemporaryFile in, out, err;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child can read it.
  std::ofstream(in.path(), std::ios::binary) << streams.input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string& inputPath = streams.inputPath ? *streams.inputPath : in.path();
  std::vector<int> pipeEnds;
  pipeEnds.push_back(setUpStream(actions, 0, streams.inputEnd, inputPath, O_RDONLY));
  pipeEnds.push_back(setUpStream(actions, 1, streams.output, out.path(), O_WRONLY | O_TRUNC));
  pipeEnds.push_back(setUpStream(actions, 2, streams.errors, err.path(), O_WRONLY | O_TRUNC));

  ArgumentVector argv(program, arguments);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Only after the spawn, because the child's dup2 action needs these descriptors to be open
  // still.
  for (const int end : pipeEnds) {
    if (end >= 0) {
      close(end);
    }
  }
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  int status = 0;
  waitpid(child, &status, 0);

  ProgramResult result;
  // An exit with 3 gives 3; a death by signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = out.read();
  result.errors = err.read();
  return result;
}

}  // namespace pelcop::testing
