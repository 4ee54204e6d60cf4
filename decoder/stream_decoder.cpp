#include "decoder/stream_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "protocol/frame_meaning.h"
#include "protocol/hex_text.h"

namespace pelcop::decoder {
namespace {

// Large enough that a chunk is scanned in few pieces, small enough to stay in the cache.
constexpr std::size_t bufferCapacity = std::size_t{64} * 1024;

PelcoPFrame frameFrom(const std::uint8_t* bytes) noexcept {
  PelcoPFrame frame;
  std::memcpy(frame.bytes.data(), bytes, PelcoPFrame::size);
  return frame;
}

// How many of the `size` bytes come before the first `byte`; all of them when there is none.
std::size_t bytesBefore(std::uint8_t byte, const std::uint8_t* bytes, std::size_t size) noexcept {
  const auto* found = static_cast<const std::uint8_t*>(std::memchr(bytes, byte, size));
  return found != nullptr ? static_cast<std::size_t>(found - bytes) : size;
}

std::string byteCount(std::uint64_t count) {
  return count == 1 ? "1 byte" : std::to_string(count) + " bytes";
}

}  // namespace

StreamDecoder::StreamDecoder(Sink sink) : sink_(std::move(sink)), buffer_(bufferCapacity) {}

void StreamDecoder::feed(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, bytes.data(), taken);
    buffered_ += taken;
    bytes = bytes.subspan(taken);
    scan(false);
    // Fewer than a frame's bytes stay undecided; they move to the front for the next piece.
    const std::size_t undecided = buffered_ - decided_;
    std::memmove(buffer_.data(), buffer_.data() + decided_, undecided);
    bufferStart_ += decided_;
    buffered_ = undecided;
    decided_ = 0;
  }
}

void StreamDecoder::finish() {
  scan(true);
  reportOpenBadChecksum(explainedUntil_);
  reportOpenLooseRun(true);
  buffered_ = 0;
  decided_ = 0;
  bufferStart_ = 0;
  explainedUntil_ = 0;
}

void StreamDecoder::scan(bool atEnd) {
  std::size_t position = decided_;
  // Positions before this one have a whole frame's bytes behind them.
  const std::size_t lookaheadEnd = buffered_ >= PelcoPFrame::size ? buffered_ - 7 : 0;
  while (position < lookaheadEnd) {
    const std::uint8_t* bytes = buffer_.data() + position;
    const std::uint64_t offset = bufferStart_ + position;
    if (bytes[0] == PelcoPFrame::startByte) {
      if (bytes[PelcoPFrame::endIndex] != PelcoPFrame::endByte) {
        takeLooseBytes(offset, bytes, 1);
        ++position;
      } else if (frameChecksum(bytes) == bytes[PelcoPFrame::checksumIndex]) {
        takeValidFrame(offset, frameFrom(bytes));
        position += PelcoPFrame::size;
      } else {
        takeBadChecksum(offset, frameFrom(bytes));
        ++position;
      }
      continue;
    }
    if (bytes[0] == PelcoDFrame::syncByte) {
      const std::size_t taken = takePelcoDFrame(offset, bytes, buffered_ - position);
      if (taken == 0) {
        takeLooseBytes(offset, bytes, 1);
      }
      position += std::max<std::size_t>(taken, 1);
      continue;
    }
    // Up to the next STX or sync byte nothing can start a frame.
    const std::size_t count =
        std::min(bytesBefore(PelcoPFrame::startByte, bytes, lookaheadEnd - position),
                 bytesBefore(PelcoDFrame::syncByte, bytes, lookaheadEnd - position));
    takeLooseBytes(offset, bytes, count);
    position += count;
  }
  // At the end, a Pelco-D frame fits where a Pelco-P frame no longer does.
  while (atEnd && position < buffered_) {
    const std::uint8_t* bytes = buffer_.data() + position;
    const std::size_t taken = takePelcoDFrame(bufferStart_ + position, bytes, buffered_ - position);
    if (taken == 0) {
      takeLooseBytes(bufferStart_ + position, bytes, 1);
    }
    position += std::max<std::size_t>(taken, 1);
  }
  decided_ = position;
}

void StreamDecoder::takeValidFrame(std::uint64_t offset, const PelcoPFrame& frame) {
  reportOpenBadChecksum(offset);
  reportOpenLooseRun(false);
  Finding finding;
  finding.kind = FindingKind::frame;
  finding.offset = offset;
  finding.length = PelcoPFrame::size;
  finding.frame = frame;
  sink_(finding);
}

void StreamDecoder::takeBadChecksum(std::uint64_t offset, const PelcoPFrame& frame) {
  reportOpenBadChecksum(offset);
  reportOpenLooseRun(false);
  Finding finding;
  finding.kind = FindingKind::badChecksum;
  finding.offset = offset;
  finding.frame = frame;
  openBadChecksum_ = finding;
  explainedUntil_ = offset + PelcoPFrame::size;
}

std::size_t StreamDecoder::takePelcoDFrame(std::uint64_t offset, const std::uint8_t* bytes,
                                           std::size_t available) {
  if (offset < explainedUntil_ || available < PelcoDFrame::size || !isPelcoDFrame(bytes)) {
    return 0;
  }
  reportOpenBadChecksum(offset);
  reportOpenLooseRun(false);
  Finding finding;
  finding.kind = FindingKind::pelcoD;
  finding.offset = offset;
  finding.length = PelcoDFrame::size;
  std::memcpy(finding.pelcoD.bytes.data(), bytes, PelcoDFrame::size);
  sink_(finding);
  return PelcoDFrame::size;
}

void StreamDecoder::takeLooseBytes(std::uint64_t offset, const std::uint8_t* bytes,
                                   std::size_t count) {
  // Bytes inside a bad checksum's frame are explained by it.
  if (offset < explainedUntil_) {
    const auto explained =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, explainedUntil_ - offset));
    offset += explained;
    bytes += explained;
    count -= explained;
    if (count == 0) {
      return;
    }
  }
  reportOpenBadChecksum(offset);
  if (!openLooseRun_) {
    openLooseRun_.emplace();
    openLooseRun_->kind = FindingKind::looseBytes;
    openLooseRun_->offset = offset;
  }
  openLooseRun_->length += count;
  for (std::size_t i = 0; i < count && openLooseRun_->excerpt.size < ByteExcerpt::capacity; ++i) {
    openLooseRun_->excerpt.append(bytes[i]);
  }
}

void StreamDecoder::reportOpenBadChecksum(std::uint64_t endOffset) {
  if (openBadChecksum_) {
    openBadChecksum_->length = endOffset - openBadChecksum_->offset;
    sink_(*openBadChecksum_);
    openBadChecksum_.reset();
  }
}

void StreamDecoder::reportOpenLooseRun(bool atEnd) {
  if (openLooseRun_) {
    if (atEnd && openLooseRun_->length < PelcoPFrame::size &&
        openLooseRun_->excerpt.bytes[0] == PelcoPFrame::startByte) {
      openLooseRun_->kind = FindingKind::cutShort;
    }
    sink_(*openLooseRun_);
    openLooseRun_.reset();
  }
}

std::vector<Finding> decodeStream(std::span<const std::uint8_t> stream) {
  std::vector<Finding> findings;
  StreamDecoder decoder([&findings](const Finding& finding) { findings.push_back(finding); });
  decoder.feed(stream);
  decoder.finish();
  return findings;
}

std::string describeFinding(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::frame:
      return describeFrame(finding.frame);
    case FindingKind::badChecksum:
      return formatHexBytes(finding.frame.bytes) + ": " +
             explainChecksum(diagnoseChecksum(finding.frame)) + "; it reads " +
             describeFrame(finding.frame);
    case FindingKind::cutShort:
      return "frame cut short at the end of the input, " + std::to_string(finding.length) + " of " +
             std::to_string(PelcoPFrame::size) +
             " bytes: " + formatHexBytes(finding.excerpt.view());
    case FindingKind::pelcoD:
      return formatHexBytes(finding.pelcoD.bytes) +
             ": a Pelco-D frame on a Pelco-P line; it reads " + describePelcoDFrame(finding.pelcoD);
    case FindingKind::looseBytes:
      break;
  }
  const bool shownWhole = finding.length == finding.excerpt.size;
  return byteCount(finding.length) + " in no frame: " + formatHexBytes(finding.excerpt.view()) +
         (shownWhole ? "" : " ...");
}

}  // namespace pelcop::decoder
