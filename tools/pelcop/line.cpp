/*
 * Gathers the line options into a LineChoice, checks them together and opens a TcpLine or a
 * SerialLine from them. Callers run takeLineOption per argument, then checkLineChoice, then
 * openLine.
 */
#include "tools/pelcop/line.h"

#include <algorithm>
#include <limits>

#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/serial_line.h"
#include "tools/pelcop/tcp_line.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

int parseBaudRate(std::string_view text) {
  // The bounds are those of int, so that a number such as 1234 reaches the message about supported
  // rates.
  const auto rate = static_cast<int>(parseInteger("--baud", text, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  if (std::find(supportedBaudRates.begin(), supportedBaudRates.end(), rate) ==
      supportedBaudRates.end()) {
    throw UsageError("--baud: " + quotedExcerpt(text) + " is not a supported rate " +
                     supportedRatesText());
  }
  return rate;
}

}  // namespace

bool takeLineOption(ArgumentCursor& arguments, LineChoice& choice) {
  if (auto device = arguments.takeOption("--device")) {
    choice.devicePath = *device;
  } else if (auto address = arguments.takeOption("--connect")) {
    // The result is dropped: this call makes a malformed address fail during parsing, and openLine
    // parses the text again.
    parseTcpAddress("--connect", *address, false);
    choice.address = *address;
  } else if (auto baud = arguments.takeOption("--baud")) {
    choice.baudRate = parseBaudRate(*baud);
  } else {
    return false;
  }
  // Tested after each option taken, so the order of the two does not matter. A second --device
  // simply replaces the first.
  if (choice.devicePath && choice.address) {
    throw UsageError("--device and --connect: one line at a time");
  }
  return true;
}

void checkLineChoice(const LineChoice& choice, bool required) {
  if (choice.baudRate && !choice.devicePath) {
    throw UsageError("--baud: only with --device");
  }
  if (required && !choice.chosen()) {
    throw UsageError("missing line: give --device PATH or --connect tcp:HOST:PORT");
  }
}

std::unique_ptr<Line> openLine(const LineChoice& choice, LineDirection direction) {
  if (choice.address) {
    return std::make_unique<TcpLine>(parseTcpAddress("--connect", *choice.address, false));
  }
  // Needs a choice that names a line: without an address, devicePath is read unchecked.
  return std::make_unique<SerialLine>(*choice.devicePath, choice.baudRate.value_or(defaultBaudRate),
                                      direction);
}

}  // namespace pelcop::tool
