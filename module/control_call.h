#ifndef PELCOP_MODULE_CONTROL_CALL_H
#define PELCOP_MODULE_CONTROL_CALL_H

#include <cstdint>

#include "module/module_lifecycle.h"
#include "pelcop.h"

namespace pelcop {

// The body of GetControlCode against a given module state: 0 without touching anything for a null
// request or a module without an encoder, else the encoder's answer.
std::int32_t controlCall(const ModuleLifecycle& module, std::int32_t code,
                         ControlRequest* request) noexcept;

}  // namespace pelcop

#endif
