#ifndef PELCOP_TOOLS_PELCOP_COMMAND_LINE_H
#define PELCOP_TOOLS_PELCOP_COMMAND_LINE_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pelcop/serial_line.h"

namespace pelcop::tool {

// What one run of the tool is asked to do.
struct Invocation {
  enum class Action { encode, decode, help, version };

  Action action = Action::encode;
  std::optional<std::string> modulePath;  // unset: the module beside the tool
  std::uint8_t address = 0;
  std::string commandName;  // as typed, for messages
  std::int32_t code = 0;
  std::int32_t preset = 0;
  std::int32_t panSpeed = 0;
  std::int32_t tiltSpeed = 0;
  std::vector<std::string> decodeArguments;  // the words after `decode`

  // Sending to a serial line instead of only printing.
  std::optional<std::string> devicePath;  // unset: print the frames, send nothing
  int baudRate = defaultBaudRate;
  int repeatCount = 1;
  std::chrono::milliseconds repeatInterval{100};  // pause between one send and the next
  bool quiet = false;                             // send without printing
};

// Reads the arguments after the program name. Throws UsageError naming the offending argument.
Invocation parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace pelcop::tool

#endif
