/* Built with the flags pkg-config gives for the installed module; checks one move frame. */
#include <pelcop.h>

#include <stdio.h>
#include <string.h>

int main(void) {
  static const uint8_t moveLeft[8] = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
  ControlRequest request;
  memset(&request, 0, sizeof request);
  request.address = 3;
  request.panSpeed = -50;
  if (GetControlCode(PELCOP_CODE_MOVE, &request) != 1 || request.codeLength != 8 ||
      memcmp(request.code, moveLeft, sizeof moveLeft) != 0) {
    puts("the module did not encode the move frame");
    return 1;
  }
  puts("pkg-config host: move frame as expected");
  return 0;
}
