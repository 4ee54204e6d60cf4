#ifndef PELCOP_TOOLS_PELCOP_FRAME_PRINTER_H
#define PELCOP_TOOLS_PELCOP_FRAME_PRINTER_H

#include <cstdint>
#include <ostream>
#include <span>

namespace pelcop::tool {

// Prints each 8-byte frame on its own line as upper-case hex bytes separated by one space.
void printFrames(std::ostream& output, std::span<const std::uint8_t> bytes);

}  // namespace pelcop::tool

#endif
