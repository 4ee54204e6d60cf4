#ifndef PELCOP_DECODER_EXTENDED_COMMANDS_H
#define PELCOP_DECODER_EXTENDED_COMMANDS_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelcop::decoder {

// A standard Pelco-P extended command, known by the odd number it puts in data2.
struct ExtendedCommand {
  std::uint8_t number = 0;
  std::string_view name;
  bool takesNumberInData4 = false;  // preset and auxiliary commands: "go to preset 5"
};

// The standard extended command with this number, or nothing for a number without a known name.
std::optional<ExtendedCommand> findExtendedCommand(std::uint8_t number) noexcept;

}  // namespace pelcop::decoder

#endif
