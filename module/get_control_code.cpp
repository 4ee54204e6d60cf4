/*
 * Forwards the C entry point to controlCall, supplying the module's lifecycle object.
 */
#include "module/control_call.h"
#include "pelcop.h"

extern "C" PELCOP_API(int32_t) GetControlCode(int32_t code, ControlRequest* request) {
  return pelcop::controlCall(pelcop::moduleLifecycle(), code, request);
}
