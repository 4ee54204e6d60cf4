#include "tools/pelcop/frame_printer.h"

#include <cstddef>

#include "pelcop.h"

namespace pelcop::tool {

void printFrames(std::ostream& output, std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    output << digits[bytes[i] >> 4] << digits[bytes[i] & 0x0F];
    const bool endOfFrame = (i + 1) % PELCOP_FRAME_SIZE == 0 || i + 1 == bytes.size();
    output << (endOfFrame ? '\n' : ' ');
  }
}

}  // namespace pelcop::tool
