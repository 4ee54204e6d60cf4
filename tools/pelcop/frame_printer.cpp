/*
 * Prints bytes as hex text, one line per PELCOP_FRAME_SIZE bytes, with any shorter remainder on a
 * last line of its own.
 */
#include "tools/pelcop/frame_printer.h"

#include <algorithm>
#include <cstddef>

#include "decoder/hex_text.h"
#include "pelcop.h"

namespace pelcop::tool {

void printFrames(std::ostream& output, std::span<const std::uint8_t> bytes) {
  for (std::size_t first = 0; first < bytes.size(); first += PELCOP_FRAME_SIZE) {
    // subspan must not reach past the end.
    const std::size_t count = std::min<std::size_t>(PELCOP_FRAME_SIZE, bytes.size() - first);
    output << decoder::formatHexBytes(bytes.subspan(first, count)) << '\n';
  }
}

}  // namespace pelcop::tool
