#ifndef PELCOP_TOOLS_PELCOP_STOP_SIGNALS_H
#define PELCOP_TOOLS_PELCOP_STOP_SIGNALS_H

#include <chrono>

namespace pelcop::tool {

// SIGINT, SIGTERM and SIGHUP, caught for as long as the object lives, so that a run which holds a
// line ends through its own code and puts the line back as it found it. A caught signal is
// remembered and wakes whoever waits on descriptor(); the previous handlers come back when the
// object goes.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  StopSignals(StopSignals&&) = delete;
  StopSignals& operator=(StopSignals&&) = delete;

  // The first signal caught, or 0.
  static int received() noexcept;

  // Readable once a signal has been caught: poll it beside the line.
  static int descriptor() noexcept;

  // Waits up to `duration`; returns false when a signal cut the wait short.
  static bool pause(std::chrono::milliseconds duration);

  // Throws the ToolError that ends an interrupted run: quietly, with 128 + the signal's number.
  static void throwIfReceived();
};

}  // namespace pelcop::tool

#endif
