// A module that answers every call at once without touching the request.
#include "pelcop.h"

extern "C" PELCOP_API(int32_t) GetControlCode(int32_t /*code*/, ControlRequest* /*request*/) {
  return 0;
}
