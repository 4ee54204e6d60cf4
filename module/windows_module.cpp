// The module's boundary on Windows: the loader's notifications, where process attach and detach
// run the module's attach and detach steps and thread attach and detach leave it as it is, and
// GetControlCode, which pelcop.def exports under its plain name.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "module/module_lifecycle.h"
#include "pelcop.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      pelcop::moduleLifecycle().attach();
      break;
    case DLL_PROCESS_DETACH:
      pelcop::moduleLifecycle().detach();
      break;
    default:
      break;
  }
  // Loading never fails on the module's account: without an encoder it answers 0 to every call.
  return TRUE;
}

// Only pelcop.def names GetControlCode, and link-time optimisation does not see that reference:
// without `used` it would drop the function and leave the export pointing at nothing.
extern "C" [[gnu::used]] PELCOP_API(int32_t) GetControlCode(int32_t code, ControlRequest* request) {
  return pelcop::controlCall(pelcop::moduleLifecycle(), code, request);
}
