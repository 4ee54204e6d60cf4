#ifndef PELCOP_DECODER_FRAME_SCANNER_H
#define PELCOP_DECODER_FRAME_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "encoder/pelco_p_frame.h"

namespace pelcop::decoder {

enum class SegmentKind { frame, unframed };

// A stretch of a captured stream: one whole valid frame, or a run of bytes between frames.
struct StreamSegment {
  SegmentKind kind = SegmentKind::unframed;
  std::size_t offset = 0;
  std::size_t length = 0;

  friend bool operator==(const StreamSegment&, const StreamSegment&) = default;
};

// True when a whole frame fits at `offset` with STX and ETX in their places, whatever its checksum.
bool hasFrameMarkersAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept;

// True when a frame with its markers and a matching checksum starts at `offset`.
bool isValidFrameAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept;

// The frame starting at `offset`; a whole frame must fit there.
PelcoPFrame frameAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept;

// Splits a stream into valid frames and the runs of bytes that belong to none, in stream order.
// Data bytes may be 0xA0 or 0xAF, so a frame is taken only when STX, ETX and checksum all hold;
// anywhere else the scan moves on by a single byte, so a stray 0xA0 cannot swallow the frame that
// follows it.
std::vector<StreamSegment> scanFrames(std::span<const std::uint8_t> stream);

}  // namespace pelcop::decoder

#endif
