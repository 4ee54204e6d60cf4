/*
 * Starts a program in the background and leaves the test free to act on it. The constructor spawns
 * the child with its output sent to files, or to the path given; wait() collects the exit code and
 * reads the files, and the destructor ends a child that was not waited for and removes the
 * temporary files.
 */
#include "tests/support/running_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace pelcop::testing {
namespace {

std::string temporaryPath() {
  std::string pattern = temporaryPattern("run");
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    throw std::runtime_error("cannot create a temporary file");
  }
  close(descriptor);
  return pattern;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& outputPath)
    : outputFile_(outputPath.empty() ? temporaryPath() : outputPath),
      errorFile_(temporaryPath()),
      outputCaptured_(outputPath.empty()) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Opened without O_CREAT, so a given path must exist already. The child does the opening, so a
  // named pipe needs its reader first.
  posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile_.c_str(), O_WRONLY | O_TRUNC, 0);
  ArgumentVector argv(program, arguments);
  const int spawned =
      posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + program);
  }
}

RunningProgram::~RunningProgram() {
  if (child_ > 0) {
    // SIGKILL cannot be caught or ignored, so the wait that follows does not hang on a stubborn
    // program.
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (outputCaptured_) {
    std::remove(outputFile_.c_str());
  }
  std::remove(errorFile_.c_str());
}

// For use before wait(), which gives up the process number.
void RunningProgram::signal(int signal) const {
  kill(child_, signal);
}

ProgramResult RunningProgram::wait() {
  int status = 0;
  waitpid(child_, &status, 0);
  // Tells the destructor that the child is reaped; its number may by then belong to another
  // process.
  child_ = -1;
  ProgramResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = outputCaptured_ ? contentsOf(outputFile_) : "";
  result.errors = contentsOf(errorFile_);
  return result;
}

}  // namespace pelcop::testing
