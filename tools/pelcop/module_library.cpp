#include "tools/pelcop/module_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace pelcop::tool {
namespace {

std::string loaderError() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) {
  // A bare file name would send dlopen searching the library path; the module is always a file.
  const std::string filePath = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw ModuleError("cannot load the module " + path + ": " + loaderError());
  }
  getControlCode_ = reinterpret_cast<GetControlCodeFunction>(dlsym(handle_, "GetControlCode"));
  if (getControlCode_ == nullptr) {
    dlclose(handle_);
    throw ModuleError("the module " + path + " does not export GetControlCode");
  }
}

ModuleLibrary::~ModuleLibrary() {
  dlclose(handle_);
}

std::string defaultModulePath() {
  std::error_code error;
  const std::filesystem::path toolFolder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path candidates[] = {
      toolFolder / PELCOP_MODULE_FILE_NAME,
      toolFolder / PELCOP_LIBRARY_FOLDER_FROM_TOOL / PELCOP_MODULE_FILE_NAME,
  };
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate, error)) {
      return candidate.lexically_normal().string();
    }
  }
  return candidates[0].string();
}

}  // namespace pelcop::tool
