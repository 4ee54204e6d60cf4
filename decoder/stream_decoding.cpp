#include "decoder/stream_decoding.h"

#include <algorithm>

#include "decoder/checksum_diagnosis.h"
#include "decoder/frame_description.h"
#include "decoder/frame_scanner.h"
#include "decoder/hex_text.h"

namespace pelcop::decoder {
namespace {

std::string describeBadChecksum(const PelcoPFrame& frame) {
  return formatHexBytes(frame.bytes) + ": " + explainChecksum(diagnoseChecksum(frame)) +
         "; it reads " + describeFrame(frame);
}

std::string describeLooseBytes(std::span<const std::uint8_t> bytes, bool reachesEnd) {
  if (reachesEnd && bytes.size() < PelcoPFrame::size && bytes.front() == PelcoPFrame::startByte) {
    return "frame cut short at the end of the input, " + std::to_string(bytes.size()) + " of " +
           std::to_string(PelcoPFrame::size) + " bytes: " + formatHexBytes(bytes);
  }
  const std::string count = bytes.size() == 1 ? "1 byte" : std::to_string(bytes.size()) + " bytes";
  return count + " in no frame: " + formatHexBytes(bytes);
}

void reportUnframedRun(std::span<const std::uint8_t> stream, const StreamSegment& run,
                       std::vector<StreamFinding>& findings) {
  // Every position in the run failed as the start of a valid frame, so markers there mean a bad
  // checksum.
  std::vector<bool> explained(run.length, false);
  for (std::size_t i = 0; i < run.length; ++i) {
    const std::size_t offset = run.offset + i;
    if (hasFrameMarkersAt(stream, offset)) {
      findings.push_back({offset, true, describeBadChecksum(frameAt(stream, offset))});
      const std::size_t covered = std::min(PelcoPFrame::size, run.length - i);
      std::fill_n(explained.begin() + static_cast<std::ptrdiff_t>(i), covered, true);
    }
  }
  std::size_t i = 0;
  while (i < run.length) {
    if (explained[i]) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < run.length && !explained[i]) {
      ++i;
    }
    const std::size_t offset = run.offset + start;
    const std::size_t length = i - start;
    findings.push_back(
        {offset, true,
         describeLooseBytes(stream.subspan(offset, length), offset + length == stream.size())});
  }
}

}  // namespace

std::vector<StreamFinding> decodeStream(std::span<const std::uint8_t> stream) {
  std::vector<StreamFinding> findings;
  for (const StreamSegment& segment : scanFrames(stream)) {
    if (segment.kind == SegmentKind::frame) {
      findings.push_back({segment.offset, false, describeFrame(frameAt(stream, segment.offset))});
    } else {
      reportUnframedRun(stream, segment, findings);
    }
  }
  // Bad checksums and the loose bytes around them are found in two passes over a run.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const StreamFinding& left, const StreamFinding& right) {
                     return left.offset < right.offset;
                   });
  return findings;
}

}  // namespace pelcop::decoder
