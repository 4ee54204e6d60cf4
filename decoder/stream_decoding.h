#ifndef PELCOP_DECODER_STREAM_DECODING_H
#define PELCOP_DECODER_STREAM_DECODING_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelcop::decoder {

// One line of what a captured stream says: a valid frame described, or a problem.
struct StreamFinding {
  std::size_t offset = 0;
  bool isProblem = false;
  std::string text;

  friend bool operator==(const StreamFinding&, const StreamFinding&) = default;
};

// Describes every valid frame of a stream and reports every byte that belongs to none, in stream
// order. A frame with its STX and ETX in place but a bad checksum is reported with the checksum it
// should carry and with what it would say; bytes it explains are not reported again as loose bytes.
std::vector<StreamFinding> decodeStream(std::span<const std::uint8_t> stream);

}  // namespace pelcop::decoder

#endif
