#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/tool.h"

int main(int argc, char** argv) {
  // A reader that goes away shows as EPIPE on the next write, which ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
  pelcop::tool::occupyClosedStandardDescriptors();
  pelcop::tool::Output output(STDOUT_FILENO);
  pelcop::tool::Output errors(STDERR_FILENO);
  pelcop::tool::ToolStreams streams{STDIN_FILENO, output, errors};
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return pelcop::tool::runTool(arguments, streams);
  } catch (...) {
    return pelcop::tool::exitUnavailable;
  }
}
