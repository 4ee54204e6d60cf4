/* Compiled as C: the host header must stay usable from C hosts. */
#include "pelcop.h"

int pelcopHeaderIsValidC(ControlRequest* request);

int pelcopHeaderIsValidC(ControlRequest* request) {
  GetControlCodeFunction function = GetControlCode;
  return function(PELCOP_CODE_STOP, request) + (int)sizeof(ControlRequest);
}
