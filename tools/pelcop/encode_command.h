#ifndef PELCOP_TOOLS_PELCOP_ENCODE_COMMAND_H
#define PELCOP_TOOLS_PELCOP_ENCODE_COMMAND_H

#include <cstdint>
#include <span>
#include <string_view>

#include "tools/pelcop/tool.h"

namespace pelcop::tool {

// What a command takes after its name.
enum class CommandInputs {
  none,        // nothing
  panAndTilt,  // PAN TILT
  preset,      // N
  anyCode      // N [--preset N] [--pan N] [--tilt N]
};

// One command the tool encodes by name: a row of the table --help lists.
struct ToolCommand {
  std::string_view name;
  std::int32_t code;  // unused for anyCode, which takes the code as its argument
  CommandInputs inputs;
  std::string_view summary;
};

// Every command of the tool, in the order --help lists them.
std::span<const ToolCommand> toolCommands() noexcept;

// "move PAN TILT": a command's name and what it takes.
std::string commandSynopsis(const ToolCommand& command);

// pelcop [--module PATH] [--address N] [--device PATH ... | --connect ...] COMMAND [ARGS]: loads
// the module as a host does, asks it for the frames of one command, prints them one frame per line
// and, with a line, sends them on it.
extern const Subcommand encodeSubcommand;

}  // namespace pelcop::tool

#endif
