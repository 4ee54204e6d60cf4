/*
 * Finds an extended command by its number in a fixed table and returns a copy of the entry, or
 * nothing when the table lacks the number.
 */
#include "decoder/extended_commands.h"

#include <algorithm>
#include <array>

#include "encoder/pelco_p_command_bits.h"

namespace pelcop::decoder {
namespace {

// The size is written out, so it has to be raised with each entry added; one entry too many does
// not compile.
constexpr std::array<ExtendedCommand, 18> standardCommands = {{
    {bits::setPreset, "set preset", true},
    {bits::clearPreset, "clear preset", true},
    {bits::goToPreset, "go to preset", true},
    {bits::setAuxiliary, "set auxiliary", true},
    {bits::clearAuxiliary, "clear auxiliary", true},
    {0x0F, "remote reset", false},
    {0x11, "set zone start", false},
    {0x13, "set zone end", false},
    {0x15, "write character to screen", false},
    {0x17, "clear screen", false},
    {0x19, "alarm acknowledge", false},
    {0x1B, "zone scan on", false},
    {0x1D, "zone scan off", false},
    {0x1F, "set pattern start", false},
    {0x21, "set pattern stop", false},
    {0x23, "run pattern", false},
    {0x25, "set zoom speed", false},
    {0x27, "set focus speed", false},
}};

}  // namespace

std::optional<ExtendedCommand> findExtendedCommand(std::uint8_t number) noexcept {
  // Searches from the front, so of two entries with the same number only the first would be found.
  // `const auto*` relies on std::array iterators being plain pointers, as they are in libstdc++.
  const auto* found =
      std::find_if(standardCommands.begin(), standardCommands.end(),
                   [number](const ExtendedCommand& command) { return command.number == number; });
  if (found == standardCommands.end()) {
    return std::nullopt;
  }
  return *found;
}

}  // namespace pelcop::decoder
