#ifndef PELCOP_TOOLS_PELCOP_MODULE_LIBRARY_H
#define PELCOP_TOOLS_PELCOP_MODULE_LIBRARY_H

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "pelcop.h"

namespace pelcop::tool {

// The module could not be loaded, or it lacks GetControlCode.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module loaded as a host loads it: by path, then GetControlCode by its plain name. Unloaded
// when the object goes.
class ModuleLibrary {
 public:
  // Throws ModuleError with the path and the reason: the path is not a regular file (a FIFO
  // would block the loader for ever), or the loader's reason.
  explicit ModuleLibrary(const std::string& path);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  std::int32_t getControlCode(std::int32_t code, ControlRequest& request) const {
    return getControlCode_(code, &request);
  }
  GetControlCodeFunction function() const noexcept { return getControlCode_; }

 private:
  void* handle_ = nullptr;
  GetControlCodeFunction getControlCode_ = nullptr;
};

// The module beside the tool: in the tool's own folder, as in the build tree, or in the library
// folder of the prefix it is installed in. The tool's folder comes from the link to the running
// program; when that cannot be read, throws ModuleError rather than guess a path that the current
// folder would decide.
std::string defaultModulePath(const std::filesystem::path& runningProgramLink = "/proc/self/exe");

}  // namespace pelcop::tool

#endif
