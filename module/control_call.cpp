/*
 * Guards the encoder: its pointer is fetched once, then tested along with the request before
 * either is dereferenced.
 */
#include "module/control_call.h"

namespace pelcop {

std::int32_t controlCall(const ModuleLifecycle& module, std::int32_t code,
                         ControlRequest* request) noexcept {
  const PelcoPEncoder* encoder = module.encoder();
  if (request == nullptr || encoder == nullptr) {
    return nothingToSend;
  }
  return encoder->encode(code, *request);
}

}  // namespace pelcop
