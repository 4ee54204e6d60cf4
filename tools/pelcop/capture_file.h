#ifndef PELCOP_TOOLS_PELCOP_CAPTURE_FILE_H
#define PELCOP_TOOLS_PELCOP_CAPTURE_FILE_H

#include <cstdint>
#include <span>
#include <string>

namespace pelcop::tool {

// A file that keeps the raw bytes of a line as they came, for replaying later. Every write is
// checked: a failure throws ToolError with exit 3 and the file's name and the reason.
class CaptureFile {
 public:
  // Creates the file, or empties it.
  explicit CaptureFile(std::string path);
  ~CaptureFile();
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  CaptureFile(CaptureFile&&) = delete;
  CaptureFile& operator=(CaptureFile&&) = delete;

  void write(std::span<const std::uint8_t> bytes);

  // Closes the file, reporting what the system could only tell at the close.
  void close();

 private:
  std::string path_;
  int descriptor_ = -1;
};

}  // namespace pelcop::tool

#endif
