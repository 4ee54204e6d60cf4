#include "decoder/frame_scanner.h"

#include <algorithm>

namespace pelcop::decoder {
namespace {

constexpr std::size_t endByteIndex = 6;
constexpr std::size_t checksumIndex = 7;

}  // namespace

bool hasFrameMarkersAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept {
  return offset < stream.size() && stream.size() - offset >= PelcoPFrame::size &&
         stream[offset] == PelcoPFrame::startByte &&
         stream[offset + endByteIndex] == PelcoPFrame::endByte;
}

bool isValidFrameAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept {
  return hasFrameMarkersAt(stream, offset) &&
         frameChecksum(stream.data() + offset) == stream[offset + checksumIndex];
}

PelcoPFrame frameAt(std::span<const std::uint8_t> stream, std::size_t offset) noexcept {
  PelcoPFrame frame;
  std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), PelcoPFrame::size,
              frame.bytes.begin());
  return frame;
}

std::vector<StreamSegment> scanFrames(std::span<const std::uint8_t> stream) {
  std::vector<StreamSegment> segments;
  std::size_t position = 0;
  while (position < stream.size()) {
    if (isValidFrameAt(stream, position)) {
      segments.push_back({SegmentKind::frame, position, PelcoPFrame::size});
      position += PelcoPFrame::size;
      continue;
    }
    if (segments.empty() || segments.back().kind != SegmentKind::unframed) {
      segments.push_back({SegmentKind::unframed, position, 0});
    }
    ++segments.back().length;
    ++position;
  }
  return segments;
}

}  // namespace pelcop::decoder
