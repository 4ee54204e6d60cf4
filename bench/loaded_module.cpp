/*
 * Opens a shared library, looks up its GetControlCode once in the constructor and holds the handle
 * until destruction, so the function pointer it hands out must not be called after the object is
 * gone.
 */
#include "bench/loaded_module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace pelcop::bench {

LoadedModule::LoadedModule(const std::filesystem::path& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
  }
  void* symbol = dlsym(handle_, "GetControlCode");
  if (symbol == nullptr) {
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here.
    dlclose(handle_);
    throw std::runtime_error(path.string() + " does not export GetControlCode");
  }
  getControlCode_ = reinterpret_cast<GetControlCodeFunction>(symbol);
}

LoadedModule::~LoadedModule() {
  dlclose(handle_);
}

std::filesystem::path defaultModulePath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libpelcop.so";
}

}  // namespace pelcop::bench
