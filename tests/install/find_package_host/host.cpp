// Links the installed module and checks the stop sequence it encodes for the dome at address 1.
#include <pelcop.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

int main() {
  constexpr std::array<std::uint8_t, 8> stopFrame{0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E};
  ControlRequest request{};
  request.address = 1;
  if (GetControlCode(PELCOP_CODE_STOP, &request) != 1 || request.codeLength != 24) {
    std::puts("the module did not encode the stop sequence");
    return 1;
  }
  for (int frame = 0; frame < 3; ++frame) {
    if (!std::equal(stopFrame.begin(), stopFrame.end(), request.code + frame * 8)) {
      std::printf("stop frame %d is wrong\n", frame);
      return 1;
    }
  }
  std::puts("find_package host: stop sequence as expected");
  return 0;
}
