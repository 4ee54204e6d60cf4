#ifndef PELCOP_TOOLS_PELCOP_CLOCK_H
#define PELCOP_TOOLS_PELCOP_CLOCK_H

#include <chrono>

namespace pelcop::tool {

// Where the live tools take their time from: the steady clock for gaps, pauses and durations,
// the wall clock for the time of day they print. Tests give them a clock they move by hand.
class Clock {
 public:
  Clock() = default;
  virtual ~Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  Clock(Clock&&) = delete;
  Clock& operator=(Clock&&) = delete;

  virtual std::chrono::steady_clock::time_point now() const = 0;
  virtual std::chrono::system_clock::time_point timeOfDay() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point now() const override {
    return std::chrono::steady_clock::now();
  }
  std::chrono::system_clock::time_point timeOfDay() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace pelcop::tool

#endif
