/*
 * Keeps the latest reads in a ring and searches them from newest to oldest. Reads must be added in
 * stream order, because both searches rely on offsets falling with age.
 */
#include "tools/pelcop/arrival_times.h"

#include <algorithm>

namespace pelcop::tool {

using std::chrono::microseconds;

void ArrivalTimes::add(std::uint64_t firstOffset, std::size_t count, Instant arrival) noexcept {
  microseconds silence{};
  if (kept_ > 0) {
    const auto sinceLastRead = std::chrono::duration_cast<microseconds>(arrival - back(0).arrival);
    // With 1000 microseconds per character, 5 bytes arriving 20000 after the previous read leave a
    // silence of 15000. Bytes delivered in a burst can make it negative.
    silence = sinceLastRead - characterTime_ * static_cast<microseconds::rep>(count);
  }
  reads_[next_] = {firstOffset, arrival, silence};
  next_ = (next_ + 1) % capacity;
  kept_ = std::min(kept_ + 1, capacity);
}

std::optional<Instant> ArrivalTimes::timeOf(std::uint64_t offset) const noexcept {
  if (kept_ == 0) {
    return std::nullopt;
  }
  std::size_t age = 0;
  while (age + 1 < kept_ && back(age).firstOffset > offset) {
    ++age;
  }
  return back(age).arrival;
}

std::optional<ArrivalTimes::Pause> ArrivalTimes::pauseWithin(
    std::uint64_t offset, std::uint64_t length, microseconds threshold) const noexcept {
  if (characterTime_ == microseconds::zero() || kept_ == 0) {
    return std::nullopt;
  }
  std::optional<Pause> longest;
  for (std::size_t age = 0; age < kept_; ++age) {
    const Read& read = back(age);
    if (read.firstOffset >= offset + length) {
      continue;
    }
    if (read.firstOffset <= offset) {
      return longest;  // the read that brought the stretch's first byte
    }
    // The silence before a read lies inside the stretch only when the read starts after the
    // stretch's first byte, hence the two checks above.
    if (read.silenceBefore > threshold && (!longest || read.silenceBefore > longest->length)) {
      longest = Pause{read.silenceBefore, read.firstOffset - offset};
    }
  }
  return std::nullopt;  // the stretch began before the oldest read kept
}

}  // namespace pelcop::tool
