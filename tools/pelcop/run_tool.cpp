#include "tools/pelcop/run_tool.h"

#include <cstddef>
#include <iostream>
#include <span>
#include <sstream>
#include <thread>

#include "pelcop.h"
#include "tools/pelcop/command_line.h"
#include "tools/pelcop/command_table.h"
#include "tools/pelcop/decode_command.h"
#include "tools/pelcop/exit_code.h"
#include "tools/pelcop/frame_printer.h"
#include "tools/pelcop/integer_argument.h"
#include "tools/pelcop/module_library.h"
#include "tools/pelcop/serial_line.h"

namespace pelcop::tool {
namespace {

// The command and the inputs it gave the module, for the message when the module refuses.
std::string describeRequest(const Invocation& invocation) {
  std::ostringstream text;
  const ToolCommand* entry = findCommand(invocation.commandName);
  switch (entry->inputs) {
    case CommandInputs::none:
      text << entry->name << " (code " << invocation.code << ")";
      break;
    case CommandInputs::panAndTilt:
      text << entry->name << " with pan " << invocation.panSpeed << " and tilt "
           << invocation.tiltSpeed << " (code " << invocation.code << ")";
      break;
    case CommandInputs::preset:
      text << entry->name << " with preset " << invocation.preset << " (code " << invocation.code
           << ")";
      break;
    case CommandInputs::anyCode:
      text << "code " << invocation.code << " with preset " << invocation.preset << ", pan "
           << invocation.panSpeed << " and tilt " << invocation.tiltSpeed;
      break;
  }
  text << " at address " << static_cast<int>(invocation.address);
  return text.str();
}

ControlRequest requestFor(const Invocation& invocation) {
  ControlRequest request{};
  request.address = invocation.address;
  request.preset = invocation.preset;
  request.panSpeed = invocation.panSpeed;
  request.tiltSpeed = invocation.tiltSpeed;
  return request;
}

// Prints the frames after each send, so that the lines shown are the sends that went out.
void sendOnDevice(const Invocation& invocation, std::span<const std::uint8_t> frames,
                  std::ostream& output) {
  SerialLine line(*invocation.devicePath, invocation.baudRate);
  for (int sends = 0; sends < invocation.repeatCount; ++sends) {
    if (sends > 0) {
      std::this_thread::sleep_for(invocation.repeatInterval);
    }
    line.send(frames);
    if (!invocation.quiet) {
      printFrames(output, frames);
      output.flush();
    }
  }
}

int encode(const Invocation& invocation, std::ostream& output, std::ostream& errors) {
  const ModuleLibrary module(invocation.modulePath.value_or(defaultModulePath()));
  ControlRequest request = requestFor(invocation);
  if (module.getControlCode(invocation.code, request) != 1) {
    errors << "pelcop: the module refused " << describeRequest(invocation) << "\n";
    return exitRefused;
  }
  if (request.codeLength <= 0 ||
      static_cast<std::size_t>(request.codeLength) > sizeof request.code) {
    errors << "pelcop: the module answered with an impossible length " << request.codeLength
           << "\n";
    return exitModuleOrDevice;
  }
  const std::span<const std::uint8_t> frames(request.code,
                                             static_cast<std::size_t>(request.codeLength));
  if (invocation.devicePath) {
    sendOnDevice(invocation, frames, output);
  } else {
    printFrames(output, frames);
  }
  return exitSuccess;
}

}  // namespace

int runTool(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
            std::ostream& errors) {
  try {
    const Invocation invocation = parseCommandLine(arguments);
    switch (invocation.action) {
      case Invocation::Action::help:
        output << usageText();
        return exitSuccess;
      case Invocation::Action::version:
        output << "pelcop " << PELCOP_VERSION << "\n";
        return exitSuccess;
      case Invocation::Action::encode:
        return encode(invocation, output, errors);
      case Invocation::Action::decode:
        return runDecodeCommand(invocation.decodeArguments, input, output, errors);
    }
  } catch (const UsageError& error) {
    errors << "pelcop: " << error.what() << "\nTry 'pelcop --help'.\n";
    return exitUsage;
  } catch (const ModuleError& error) {
    errors << "pelcop: " << error.what() << "\n";
    return exitModuleOrDevice;
  } catch (const DeviceError& error) {
    errors << "pelcop: " << error.what() << "\n";
    return exitModuleOrDevice;
  }
  return exitUsage;
}

}  // namespace pelcop::tool
