#include "module/module_lifecycle.h"

namespace pelcop {

PelcoPEncoder* createEncoder() {
  return new PelcoPEncoder;
}

void ModuleLifecycle::attach(EncoderFactory create) noexcept {
  if (attachCount_ == 0) {
    try {
      encoder_.store(create(), std::memory_order_release);
    } catch (...) {
      // The module stays loaded without an encoder and refuses every call.
    }
  }
  ++attachCount_;
}

void ModuleLifecycle::detach() noexcept {
  // A detach with nothing attached has nothing to undo and must not drive the count negative.
  if (attachCount_ == 0) {
    return;
  }
  if (--attachCount_ == 0) {
    delete encoder_.exchange(nullptr, std::memory_order_acq_rel);
  }
}

namespace {

// Constant-initialised and trivially destructible: ready before any load hook runs, and left
// alone by static destruction, which may run before or after the unload hook.
constinit ModuleLifecycle theModule;

}  // namespace

ModuleLifecycle& moduleLifecycle() noexcept {
  return theModule;
}

std::int32_t controlCall(const ModuleLifecycle& module, std::int32_t code,
                         ControlRequest* request) noexcept {
  const PelcoPEncoder* encoder = module.encoder();
  if (request == nullptr || encoder == nullptr) {
    return nothingToSend;
  }
  return encoder->encode(code, *request);
}

}  // namespace pelcop
