#ifndef PELCOP_TOOLS_PELCOP_SERIAL_LINE_H
#define PELCOP_TOOLS_PELCOP_SERIAL_LINE_H

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace pelcop::tool {

// The device could not be opened, configured or written, with the device and the reason.
class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rates domes speak Pelco-P at; 4800 is the usual one.
inline constexpr std::array<int, 3> supportedBaudRates{2400, 4800, 9600};
inline constexpr int defaultBaudRate = 4800;

// "(2400, 4800 or 9600)", for messages.
std::string supportedRatesText();

// A serial line opened raw at 8 data bits, no parity, one stop bit and no flow control, so that
// every byte leaves exactly as given. Closed when the object goes.
class SerialLine {
 public:
  // How long a send may take beyond the time its bytes need on the line before it is given up.
  static constexpr std::chrono::milliseconds defaultSendMargin{2000};

  // Throws DeviceError when the device cannot be opened, is not a terminal or does not take the
  // settings. `baudRate` is one of supportedBaudRates.
  SerialLine(const std::string& devicePath, int baudRate,
             std::chrono::milliseconds sendMargin = defaultSendMargin);
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Writes every byte and waits until the driver has passed them all to the line. Throws
  // DeviceError when the device fails, or stops taking bytes until the deadline.
  void send(std::span<const std::uint8_t> bytes);

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  void configure();
  void waitUntilWritable(Deadline deadline, std::size_t bytesLeft);
  void waitUntilSent(Deadline deadline);
  std::chrono::milliseconds timeOnLine(std::size_t byteCount) const;

  std::string devicePath_;
  int baudRate_;
  std::chrono::milliseconds sendMargin_;
  int descriptor_ = -1;
};

}  // namespace pelcop::tool

#endif
