#ifndef PELCOP_MODULE_MODULE_LIFECYCLE_H
#define PELCOP_MODULE_MODULE_LIFECYCLE_H

#include <atomic>
#include <cstdint>

#include "encoder/pelco_p_encoder.h"

namespace pelcop {

// Creates the module's encoder; may throw or return null, and the attach then goes on without one.
using EncoderFactory = PelcoPEncoder* (*)();

PelcoPEncoder* createEncoder();

// The module-wide state between load and unload: the count of process attaches not yet matched by
// a detach, and the one encoder, present from the first attach to the detach that ends the count.
// Attach and detach run under the loader's serialisation; calls only read the encoder.
class ModuleLifecycle {
 public:
  constexpr ModuleLifecycle() noexcept = default;

  // Creates the encoder on the first attach and counts every attach, also when creation failed:
  // a failed creation is not tried again, and the module answers 0 until it is unloaded.
  void attach(EncoderFactory create = &createEncoder) noexcept;

  // Counts one attach down; the detach that brings the count to 0 frees the encoder.
  void detach() noexcept;

  const PelcoPEncoder* encoder() const noexcept { return encoder_.load(std::memory_order_acquire); }
  std::int32_t attachCount() const noexcept { return attachCount_; }

 private:
  std::int32_t attachCount_ = 0;
  std::atomic<PelcoPEncoder*> encoder_{nullptr};
};

// The instance the library's load and unload hooks drive.
ModuleLifecycle& moduleLifecycle() noexcept;

// The body of GetControlCode against a given module state: 0 without touching anything for a null
// request or a module without an encoder, else the encoder's answer.
std::int32_t controlCall(const ModuleLifecycle& module, std::int32_t code,
                         ControlRequest* request) noexcept;

}  // namespace pelcop

#endif
