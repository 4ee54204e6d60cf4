// The Windows loader's notifications: process attach and detach run the module's attach and detach
// steps; thread attach and detach leave the module as it is.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "module/module_lifecycle.h"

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
