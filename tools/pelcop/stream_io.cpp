/*
 * Moves bytes between the tool and its descriptors, turning failures into ToolError with an exit
 * code. Output collects text in a buffer and writes it at line ends or once 64 KiB have gathered.
 * Its destructor does not flush, so the owner must call flush() before it goes. InputFile reads a
 * named file or a standard input it only borrows.
 */
#include "tools/pelcop/stream_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "protocol/hex_text.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

constexpr std::size_t blockSize = std::size_t{64} * 1024;

bool isTerminalOrPipe(int descriptor) {
  struct stat status {};
  return isatty(descriptor) != 0 || (fstat(descriptor, &status) == 0 &&
                                     (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)));
}

}  // namespace

void occupyClosedStandardDescriptors() noexcept {
  // open() takes the lowest free number, so the closed ones fill in order.
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // This has to run before the tool opens anything else, or the free number would already be
    // taken.
    if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      const int accessMode = descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY;
      ::open("/dev/null", accessMode);
    }
  }
}

std::string reasonFor(int error) {
  return std::strerror(error);
}

Output::Output(int descriptor)
    : descriptor_(descriptor), lineByLine_(isTerminalOrPipe(descriptor)) {
  buffer_.reserve(blockSize);
}

Output& Output::operator<<(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= blockSize) {
    flush();
  }
  return *this;
}

Output& Output::operator<<(char character) {
  buffer_.push_back(character);
  // No size check here; the next text or line end sends a full buffer.
  return *this;
}

Output& Output::operator<<(std::uint64_t number) {
  // digits10 is 19, and one more makes room for the 20 digits of 18446744073709551615, so to_chars
  // cannot run out of space.
  std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
  const char* end = std::to_chars(digits.begin(), digits.end(), number).ptr;
  return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void Output::endLine() {
  buffer_.push_back('\n');
  if (lineByLine_ || buffer_.size() >= blockSize) {
    flush();
  }
}

void Output::flush() {
  try {
    writeOut(buffer_);
  } catch (const ToolError&) {
    // What could not be written is not tried again.
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void Output::writeOut(std::string_view bytes) const {
  // A write may take only part of the bytes, so the rest is offered again until none is left.
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      // EPIPE is seen only where SIGPIPE does not end the process first.
      if (errno == EPIPE) {
        throw ToolError(exitUnavailable, "");
      }
      throw ToolError(exitUnavailable, "cannot write the output: " + reasonFor(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

InputFile::InputFile(const std::string& name, int standardInput)
    : name_(name),
      descriptor_(name == standardInputName ? standardInput
                                            : ::open(name.c_str(), O_RDONLY | O_CLOEXEC)),
      owned_(name != standardInputName) {
  if (descriptor_ < 0) {
    throw ToolError(exitUsage, "cannot open " + nameForMessage(name) + ": " + reasonFor(errno));
  }
}

InputFile::~InputFile() {
  // A descriptor passed in for "-" belongs to the caller and stays open.
  if (owned_) {
    ::close(descriptor_);
  }
}

std::span<const std::uint8_t> InputFile::read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    if (got >= 0) {
      // A part shorter than the buffer is not the end, as pipes and terminals give what they have.
      // An empty buffer would look like the end.
      return buffer.first(static_cast<std::size_t>(got));
    }
    if (errno != EINTR) {
      const std::string source = owned_ ? nameForMessage(name_) : "standard input";
      throw ToolError(exitUsage, "cannot read " + source + ": " + reasonFor(errno));
    }
  }
}

}  // namespace pelcop::tool
