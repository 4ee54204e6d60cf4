#ifndef PELCOP_TOOLS_PELCOP_COMMAND_LINE_H
#define PELCOP_TOOLS_PELCOP_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelcop::tool {

// What one run of the tool is asked to do.
struct Invocation {
  enum class Action { encode, decode, help };

  Action action = Action::encode;
  std::optional<std::string> modulePath;  // unset: the module beside the tool
  std::uint8_t address = 0;
  std::string commandName;  // as typed, for messages
  std::int32_t code = 0;
  std::int32_t preset = 0;
  std::int32_t panSpeed = 0;
  std::int32_t tiltSpeed = 0;
  std::vector<std::string> decodeArguments;  // the words after `decode`
};

// Reads the arguments after the program name. Throws UsageError naming the offending argument.
Invocation parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace pelcop::tool

#endif
