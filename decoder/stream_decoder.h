#ifndef PELCOP_DECODER_STREAM_DECODER_H
#define PELCOP_DECODER_STREAM_DECODER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/frame.h"
#include "protocol/pelco_d_frame.h"

namespace pelcop::decoder {

enum class FindingKind {
  frame,        // a valid frame: STX, ETX and checksum all hold
  badChecksum,  // STX and ETX in their places, but the checksum does not match
  looseBytes,   // a run of bytes that belongs to no frame
  cutShort,     // the start of a frame that the end of the input cut off
  pelcoD        // a Pelco-D frame: sync byte 0xFF, seven bytes, a sum for checksum
};

// The first bytes of a run of loose bytes; a run of any length is shown by these alone.
struct ByteExcerpt {
  static constexpr std::size_t capacity = 16;

  std::array<std::uint8_t, capacity> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> view() const noexcept { return {bytes.data(), size}; }
  void append(std::uint8_t byte) noexcept {
    if (size < capacity) {
      bytes[size++] = byte;
    }
  }
};

// What one stretch of a stream is. The findings of a stream tile it in order: each starts where
// the one before it ends, so that every byte belongs to exactly one. A bad checksum accounts for
// the bytes from its STX up to the next finding, at most its eight bytes.
struct Finding {
  FindingKind kind = FindingKind::frame;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  PelcoPFrame frame;    // frame and badChecksum: the eight bytes read from the offset on
  ByteExcerpt excerpt;  // looseBytes and cutShort: the run's first bytes
  PelcoDFrame pelcoD;   // pelcoD: its seven bytes

  bool isProblem() const noexcept { return kind != FindingKind::frame; }
};

// Splits a stream of bytes, given in chunks of any size, into findings, each reported as soon as
// it is certain: a frame once its eight bytes are in, a bad checksum or a run of loose bytes once
// the next finding begins. Data bytes may be 0xA0 or 0xAF, so a frame is taken only where STX, ETX
// and checksum all hold; anywhere else the scan moves on by one byte, so that a stray STX never
// swallows the frame after it. Where no Pelco-P frame starts, a valid Pelco-D frame is taken as
// one, the most common mix-up on site. Memory stays bounded and time linear, whatever the input.
class StreamDecoder {
 public:
  using Sink = std::function<void(const Finding&)>;

  explicit StreamDecoder(Sink sink);

  void feed(std::span<const std::uint8_t> bytes);

  // The input has ended: reports what is still open. The decoder then starts a new stream.
  void finish();

  // Bytes given so far.
  std::uint64_t bytesFed() const noexcept { return bufferStart_ + buffered_; }

 private:
  // Decides every position that has a whole frame's bytes behind it, or every position at the end.
  void scan(bool atEnd);
  void takeValidFrame(std::uint64_t offset, const PelcoPFrame& frame);
  void takeBadChecksum(std::uint64_t offset, const PelcoPFrame& frame);
  // Takes a Pelco-D frame at `offset` if one is there in the `available` bytes; returns its size.
  std::size_t takePelcoDFrame(std::uint64_t offset, const std::uint8_t* bytes,
                              std::size_t available);
  void takeLooseBytes(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count);
  void reportOpenBadChecksum(std::uint64_t endOffset);
  void reportOpenLooseRun(bool atEnd);

  Sink sink_;
  std::vector<std::uint8_t> buffer_;
  std::size_t buffered_ = 0;
  std::size_t decided_ = 0;        // buffer positions already decided
  std::uint64_t bufferStart_ = 0;  // stream offset of the buffer's first byte

  std::optional<Finding> openBadChecksum_;
  std::uint64_t explainedUntil_ = 0;  // bytes up to here are within a bad checksum's frame
  std::optional<Finding> openLooseRun_;
};

// Every finding of a whole stream at once.
std::vector<Finding> decodeStream(std::span<const std::uint8_t> stream);

// A finding in words, without its offset: "address 3: pan left at speed 31", or what is wrong.
std::string describeFinding(const Finding& finding);

}  // namespace pelcop::decoder

#endif
