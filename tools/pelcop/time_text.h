#ifndef PELCOP_TOOLS_PELCOP_TIME_TEXT_H
#define PELCOP_TOOLS_PELCOP_TIME_TEXT_H

#include <chrono>
#include <string>

#include "tools/pelcop/clock.h"

namespace pelcop::tool {

// "2026-12-30T14:03:07.123+01:00": local time with milliseconds and the offset from UTC.
std::string isoLocalTime(std::chrono::system_clock::time_point time);

// "14:03:07.123": the local time of day, for lines a person reads.
std::string localTimeOfDay(std::chrono::system_clock::time_point time);

// "2026-12-30 14:03:07.123 +0100": the local date and time, where a run says when it started.
std::string localDateAndTime(std::chrono::system_clock::time_point time);

// A run's steady times placed on the wall clock and counted from its start, so that every line of
// the run gives the same time for the same moment.
class RunTimes {
 public:
  explicit RunTimes(const Clock& clock) : start_(clock.now()), startOfDay_(clock.timeOfDay()) {}

  std::chrono::steady_clock::time_point start() const noexcept { return start_; }
  std::chrono::system_clock::time_point timeOfDay(
      std::chrono::steady_clock::time_point time) const noexcept {
    return startOfDay_ +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(time - start_);
  }
  double secondsSinceStart(std::chrono::steady_clock::time_point time) const noexcept {
    return std::chrono::duration<double>(time - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::system_clock::time_point startOfDay_;
};

}  // namespace pelcop::tool

#endif
