#ifndef PELCOP_TOOLS_PELCOP_SERIAL_LINE_H
#define PELCOP_TOOLS_PELCOP_SERIAL_LINE_H

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "tools/pelcop/line.h"

namespace pelcop::tool {

// The rates domes speak Pelco-P at; 4800 is the usual one.
inline constexpr std::array<int, 5> supportedBaudRates{1200, 2400, 4800, 9600, 19200};
inline constexpr int defaultBaudRate = 4800;

// "(1200, 2400, 4800, 9600 or 19200)", for messages.
std::string supportedRatesText();

// A serial line opened raw at 8 data bits, no parity, one stop bit and no flow control, so that
// every byte passes exactly as given. It is held exclusively (TIOCEXCL and an advisory lock), so
// that a second program gets "in use by another program" instead of interleaving its bytes, and
// its settings are put back as they were found when the object goes, on every way out.
class SerialLine final : public Line {
 public:
  // How long a send may take beyond the time its bytes need on the line before it is given up.
  static constexpr std::chrono::milliseconds defaultSendMargin{2000};

  // Throws DeviceError when the device cannot be opened, is in use, is not a terminal or does not
  // take the settings. `baudRate` is one of supportedBaudRates.
  SerialLine(const std::string& devicePath, int baudRate,
             LineDirection direction = LineDirection::send,
             std::chrono::milliseconds sendMargin = defaultSendMargin);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  SerialLine(SerialLine&&) = delete;
  SerialLine& operator=(SerialLine&&) = delete;

  void send(std::span<const std::uint8_t> bytes) override;
  Received receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
  const std::string& name() const noexcept override { return name_; }
  std::chrono::microseconds characterTime() const noexcept override;

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  void holdExclusively();
  void configure();
  void waitUntilWritable(Deadline deadline, std::size_t bytesLeft);
  void waitUntilSent(Deadline deadline);
  std::chrono::milliseconds timeOnLine(std::size_t byteCount) const;

  std::string devicePath_;
  std::string name_;
  int baudRate_;
  std::chrono::milliseconds sendMargin_;
  int descriptor_ = -1;
  termios foundSettings_{};
  bool settingsChanged_ = false;
};

}  // namespace pelcop::tool

#endif
