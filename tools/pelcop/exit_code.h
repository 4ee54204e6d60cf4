#ifndef PELCOP_TOOLS_PELCOP_EXIT_CODE_H
#define PELCOP_TOOLS_PELCOP_EXIT_CODE_H

namespace pelcop::tool {

// The tool's exit codes, the same for every command.
enum ExitCode : int {
  exitSuccess = 0,        // bytes were produced (and sent)
  exitRefused = 1,        // the module had nothing to send
  exitUsage = 2,          // bad arguments
  exitModuleOrDevice = 3  // the module or the device could not be used
};

}  // namespace pelcop::tool

#endif
