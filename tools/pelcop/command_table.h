#ifndef PELCOP_TOOLS_PELCOP_COMMAND_TABLE_H
#define PELCOP_TOOLS_PELCOP_COMMAND_TABLE_H

#include <cstdint>
#include <span>
#include <string_view>

namespace pelcop::tool {

// What a command takes after its name.
enum class CommandInputs {
  none,        // nothing
  panAndTilt,  // PAN TILT
  preset,      // N
  anyCode      // N [--preset N] [--pan N] [--tilt N]
};

struct ToolCommand {
  std::string_view name;
  std::int32_t code;  // unused for anyCode, which takes the code as its argument
  CommandInputs inputs;
  std::string_view summary;
};

// Every command of the tool, in the order the usage lists them.
std::span<const ToolCommand> commandTable() noexcept;

const ToolCommand* findCommand(std::string_view name) noexcept;

}  // namespace pelcop::tool

#endif
