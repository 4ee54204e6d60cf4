#ifndef PELCOP_TESTS_SUPPORT_RUNNING_PROGRAM_H
#define PELCOP_TESTS_SUPPORT_RUNNING_PROGRAM_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace pelcop::testing {

// A program started in the background, so that a test can act on it while it runs: send it a
// signal, or start a second one beside it. Its standard output goes to `outputPath` when one is
// given (such as /dev/full), else to a file read back by wait(). Killed if the test leaves it.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& outputPath = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  RunningProgram(RunningProgram&&) = delete;
  RunningProgram& operator=(RunningProgram&&) = delete;

  void signal(int signal) const;

  // Waits for the program to end; exitCode is -1 when a signal killed it.
  ProgramResult wait();

 private:
  pid_t child_ = -1;
  std::string outputFile_;
  std::string errorFile_;
  bool outputCaptured_ = false;
};

}  // namespace pelcop::testing

#endif
