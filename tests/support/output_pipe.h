#ifndef PELCOP_TESTS_SUPPORT_OUTPUT_PIPE_H
#define PELCOP_TESTS_SUPPORT_OUTPUT_PIPE_H

#include <optional>
#include <string>

namespace pelcop::testing {

// A named pipe for a RunningProgram's output, so that a test reads each line as the program
// writes it and acts on it while the program runs. The pipe and its folder go with the object.
class OutputPipe {
 public:
  OutputPipe();
  ~OutputPipe();
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;
  OutputPipe(OutputPipe&&) = delete;
  OutputPipe& operator=(OutputPipe&&) = delete;

  const std::string& path() const { return path_; }
  // A folder of the pipe's own, for other files of the test.
  const std::string& folder() const { return folder_; }

  // The next whole line, without its newline. Waits for it for several seconds at most, a bound
  // never reached when the line comes; nothing when the program closed its output first, or
  // when the bound was reached.
  std::optional<std::string> nextLine();

 private:
  std::string folder_;
  std::string path_;
  int descriptor_ = -1;
  std::string pending_;
};

}  // namespace pelcop::testing

#endif
