// On Linux the dynamic loader runs these when the library enters and leaves the process, in place
// of the process attach and detach notifications a Windows DLL receives.
#include "module/module_lifecycle.h"

namespace {

[[gnu::constructor]] void attachOnLoad() {
  pelcop::moduleLifecycle().attach();
}

[[gnu::destructor]] void detachOnUnload() {
  pelcop::moduleLifecycle().detach();
}

}  // namespace
