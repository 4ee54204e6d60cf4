// A module that answers every call at once without touching the request.
#include "pelcop.h"

// `used`: on Windows only a module-definition file names it, which link-time optimisation misses.
extern "C" [[gnu::used]] PELCOP_API(int32_t)
    GetControlCode(int32_t /*code*/, ControlRequest* /*request*/) {
  return 0;
}
