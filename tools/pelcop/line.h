#ifndef PELCOP_TOOLS_PELCOP_LINE_H
#define PELCOP_TOOLS_PELCOP_LINE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace pelcop::tool {

// The line could not be opened, configured, read or written: the message names it and the reason.
class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one wait for bytes brought: the bytes, empty when none came in time, and whether the other
// side has gone (the device hung up, the connection closed, the file ended).
struct Received {
  std::span<const std::uint8_t> bytes;
  bool ended = false;
};

// A line to domes: a serial device, or a serial device server's TCP port. Bytes go out and come in
// raw, as the domes speak them. A stop signal (SIGINT, SIGTERM, SIGHUP) cuts every wait short and
// ends the run through the line's destructor, which puts the line back as it was found.
class Line {
 public:
  Line() = default;
  virtual ~Line() = default;
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  Line(Line&&) = delete;
  Line& operator=(Line&&) = delete;

  // Writes every byte and waits until they have left. Throws DeviceError when the line fails or
  // stops taking bytes for longer than the bytes need plus a margin.
  virtual void send(std::span<const std::uint8_t> bytes) = 0;

  // Waits up to `timeout` for bytes and reads what has come into `buffer`.
  virtual Received receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;

  // "the device /dev/ttyUSB0", "tcp:10.0.0.5:4001": for messages.
  virtual const std::string& name() const noexcept = 0;

  // How long one byte takes on the line, for telling a pause from a stream of bytes; zero when the
  // line has no rate of its own, as on a network.
  virtual std::chrono::microseconds characterTime() const noexcept = 0;
};

class ArgumentCursor;

// Which way the bytes go: a tool that only listens opens a device for reading alone.
enum class LineDirection { send, receive, sendAndReceive };

// Which line a run asked for: --device PATH [--baud RATE], or --connect tcp:HOST:PORT.
struct LineChoice {
  std::optional<std::string> devicePath;
  std::optional<std::string> address;  // as given, "tcp:HOST:PORT"
  std::optional<int> baudRate;

  bool chosen() const noexcept { return devicePath || address; }
};

// When the next argument is --device, --baud or --connect, takes it into `choice`. Throws
// UsageError for a rate the tool does not offer or a second line.
bool takeLineOption(ArgumentCursor& arguments, LineChoice& choice);

// Checks a complete choice: --baud only with --device. `required` asks for a line.
void checkLineChoice(const LineChoice& choice, bool required);

// Opens the line chosen. Throws DeviceError when it cannot be used.
std::unique_ptr<Line> openLine(const LineChoice& choice, LineDirection direction);

}  // namespace pelcop::tool

#endif
