// The module's boundary on Linux: the dynamic loader runs the hooks when the library enters and
// leaves the process, in place of the process attach and detach notifications a Windows DLL
// receives, and GetControlCode is the one symbol the version script exports.
#include "module/module_lifecycle.h"
#include "pelcop.h"

namespace {

[[gnu::constructor]] void attachOnLoad() {
  pelcop::moduleLifecycle().attach();
}

[[gnu::destructor]] void detachOnUnload() {
  pelcop::moduleLifecycle().detach();
}

}  // namespace

extern "C" PELCOP_API(int32_t) GetControlCode(int32_t code, ControlRequest* request) {
  return pelcop::controlCall(pelcop::moduleLifecycle(), code, request);
}
