#ifndef PELCOP_TOOLS_PELCOP_ARRIVAL_TIMES_H
#define PELCOP_TOOLS_PELCOP_ARRIVAL_TIMES_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pelcop::tool {

using Instant = std::chrono::steady_clock::time_point;

// When the latest bytes of a live line came, read by read, so that a stretch of the stream maps
// back to the time its last byte came and to the silences between its bytes. A line delivers a
// read's bytes together, so each byte takes its read's time; the silence before a read is the
// time since the one before, less what its own bytes needed on the line. Only the last reads are
// kept: a finding is at most a frame long, and comes out within a few reads of its last byte.
class ArrivalTimes {
 public:
  static constexpr std::size_t capacity = 64;

  // A silence between two bytes of a stretch, and how many of its bytes came before it.
  struct Pause {
    std::chrono::microseconds length{};
    std::uint64_t bytesBefore = 0;
  };

  // `characterTime` is how long one byte takes on the line; zero where the line has no rate.
  explicit ArrivalTimes(std::chrono::microseconds characterTime) : characterTime_(characterTime) {}

  // `count` bytes from stream offset `firstOffset` on were read at `arrival`.
  void add(std::uint64_t firstOffset, std::size_t count, Instant arrival) noexcept;

  // When the byte at `offset` was read; the oldest read kept for a byte older than all of them.
  // None before the first read.
  std::optional<Instant> timeOf(std::uint64_t offset) const noexcept;

  // The longest silence inside the `length` bytes from `offset` on, when one was longer than
  // `threshold`; none when the line has no rate or the bytes are no longer all kept.
  std::optional<Pause> pauseWithin(std::uint64_t offset, std::uint64_t length,
                                   std::chrono::microseconds threshold) const noexcept;

 private:
  struct Read {
    std::uint64_t firstOffset = 0;
    Instant arrival;
    std::chrono::microseconds silenceBefore{};
  };

  // The read `age` reads back from the latest.
  const Read& back(std::size_t age) const noexcept {
    return reads_[(next_ + capacity - 1 - age) % capacity];
  }

  std::chrono::microseconds characterTime_;
  std::array<Read, capacity> reads_{};
  std::size_t next_ = 0;
  std::size_t kept_ = 0;
};

}  // namespace pelcop::tool

#endif
