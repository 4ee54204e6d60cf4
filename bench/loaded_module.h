#ifndef PELCOP_BENCH_LOADED_MODULE_H
#define PELCOP_BENCH_LOADED_MODULE_H

#include <filesystem>

#include "pelcop.h"

namespace pelcop::bench {

// A module loaded by path, as a host loads it, and its GetControlCode; unloaded on destruction.
class LoadedModule {
 public:
  // Throws std::runtime_error when the module cannot be loaded or lacks GetControlCode.
  explicit LoadedModule(const std::filesystem::path& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  GetControlCodeFunction getControlCode() const noexcept { return getControlCode_; }

 private:
  void* handle_ = nullptr;
  GetControlCodeFunction getControlCode_ = nullptr;
};

// The real module, libpelcop.so beside the running program.
std::filesystem::path defaultModulePath();

}  // namespace pelcop::bench

#endif
