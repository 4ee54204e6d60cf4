/*
 * Writes raw bytes to a file through one POSIX descriptor, which the object holds until close()
 * or, without error reporting, until the destructor.
 */
#include "tools/pelcop/capture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {

CaptureFile::CaptureFile(std::string path)
    : path_(std::move(path)),
      descriptor_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
  if (descriptor_ < 0) {
    throw ToolError(exitUnavailable, "cannot create " + path_ + ": " + reasonFor(errno));
  }
}

CaptureFile::~CaptureFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

void CaptureFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw ToolError(exitUnavailable, "cannot write " + path_ + ": " + reasonFor(errno));
    }
    // A write may take fewer bytes than asked: after 3 of 10, the loop goes on with the other 7.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void CaptureFile::close() {
  // The member becomes -1 before the close, so even if this throws the destructor doesn't close
  // again.
  const int descriptor = std::exchange(descriptor_, -1);
  if (descriptor >= 0 && ::close(descriptor) != 0) {
    throw ToolError(exitUnavailable, "cannot write " + path_ + ": " + reasonFor(errno));
  }
}

}  // namespace pelcop::tool
