#ifndef PELCOP_TOOLS_PELCOP_STREAM_IO_H
#define PELCOP_TOOLS_PELCOP_STREAM_IO_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pelcop::tool {

// A checked, buffered writer on a file descriptor. Lines leave as they end when the descriptor is
// a terminal or a pipe, so that whoever reads sees each line as it is made; to a file they leave
// in large blocks. A failed write throws ToolError: exit 3 with "cannot write the output: REASON",
// or quietly for a reader that went away (EPIPE), the way Unix filters stop.
class Output {
 public:
  explicit Output(int descriptor);
  ~Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  Output(Output&&) = delete;
  Output& operator=(Output&&) = delete;

  Output& operator<<(std::string_view text);
  Output& operator<<(char character);
  Output& operator<<(std::uint64_t number);

  // Ends a line, and sends it on at once when lines leave as they end.
  void endLine();
  // Sends everything written so far.
  void flush();

  // Lines leave as they end whatever the descriptor is, as for live output.
  void sendEachLine() noexcept { lineByLine_ = true; }

 private:
  void writeOut(std::string_view bytes) const;

  int descriptor_;
  bool lineByLine_;
  std::string buffer_;
};

// An input opened by name: a file, or "-" for standard input. Throws ToolError with exit 2 and the
// reason when it cannot be opened.
class InputFile {
 public:
  static constexpr std::string_view standardInputName = "-";

  InputFile(const std::string& name, int standardInput);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Fills `buffer` with what comes next and returns the part filled, empty at the end of the
  // input. Throws ToolError with exit 2 and the reason when the input cannot be read.
  std::span<const std::uint8_t> read(std::span<std::uint8_t> buffer);

  const std::string& name() const noexcept { return name_; }

 private:
  std::string name_;
  int descriptor_;
  bool owned_;
};

// Gives each standard descriptor the tool was started without a stand-in: /dev/null opened the
// other way round, so that reading or writing it still fails as on a closed descriptor (EBADF)
// instead of reaching a file or device the tool opens later, which would get that number.
void occupyClosedStandardDescriptors() noexcept;

// The reason for an errno value, as messages give it.
std::string reasonFor(int error);

}  // namespace pelcop::tool

#endif
