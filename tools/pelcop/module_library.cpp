/*
 * Finds the module file, loads it with dlopen and looks up its GetControlCode function.
 * defaultModulePath supplies a path when the user gives none; ModuleLibrary keeps the library
 * loaded for as long as the object lives.
 */
#include "tools/pelcop/module_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "protocol/hex_text.h"

namespace pelcop::tool {
namespace {

std::string loaderError() {
  // dlerror clears its message when read, so it is called once and the result kept.
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) {
  const std::string shownPath = nameForMessage(path);
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file passes.
  if (::stat(path.c_str(), &status) != 0) {
    throw ModuleError("cannot load the module " + shownPath + ": " + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    throw ModuleError("cannot load the module " + shownPath + ": it is not a regular file");
  }
  // A bare file name would send dlopen searching the library path; the module is always a file.
  const std::string filePath = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW makes missing symbols fail here and not in the middle of a later call.
  handle_ = dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw ModuleError("cannot load the module " + shownPath + ": " + loaderError());
  }
  getControlCode_ = reinterpret_cast<GetControlCodeFunction>(dlsym(handle_, "GetControlCode"));
  if (getControlCode_ == nullptr) {
    // The destructor does not run when a constructor throws, so the handle is released here.
    dlclose(handle_);
    throw ModuleError("the module " + shownPath + " does not export GetControlCode");
  }
}

ModuleLibrary::~ModuleLibrary() {
  // Pointers handed out by function() must not be called after this.
  dlclose(handle_);
}

std::string defaultModulePath(const std::filesystem::path& runningProgramLink) {
  std::error_code error;
  const std::filesystem::path tool = std::filesystem::read_symlink(runningProgramLink, error);
  if (error || !tool.is_absolute()) {
    throw ModuleError("cannot find the module beside the tool: " +
                      (error ? "cannot read " + runningProgramLink.string() + ": " + error.message()
                             : runningProgramLink.string() + " names no absolute path") +
                      " (give the module with --module PATH)");
  }
  const std::filesystem::path toolFolder = tool.parent_path();
  const std::filesystem::path candidates[] = {
      toolFolder / PELCOP_MODULE_FILE_NAME,
      toolFolder / PELCOP_LIBRARY_FOLDER_FROM_TOOL / PELCOP_MODULE_FILE_NAME,
  };
  for (const auto& candidate : candidates) {
    // An error while looking counts as not found, and the next candidate is tried.
    if (std::filesystem::exists(candidate, error)) {
      return candidate.lexically_normal().string();
    }
  }
  // With neither file present the first path is returned, so that loading it fails with a message
  // naming that path.
  return candidates[0].string();
}

}  // namespace pelcop::tool
