#ifndef PELCOP_BENCH_WORKLOADS_H
#define PELCOP_BENCH_WORKLOADS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pelcop.h"

namespace pelcop::bench {

// One call as a host makes it: a command code and the record it fills for that command.
struct Call {
  std::int32_t code = 0;
  ControlRequest request{};
};

// Calls made over and over, in order: one kind of command, or a host's mix of them.
struct Workload {
  std::string name;
  std::vector<Call> calls;
};

// fixed-frame, stop-sequence, move, go-to-preset, refused-code, and operator-mix: what a host
// sends while an operator drives a dome with a joystick, mostly moves and stops.
std::vector<Workload> makeWorkloads();

// Makes `count` calls, going round the workload's calls, and returns the sum of the results.
// measure-call-cost counts the instructions of this function by name, so it is never inlined.
[[gnu::noinline]] std::int32_t makeCalls(GetControlCodeFunction getControlCode, Workload& workload,
                                         std::size_t count);

}  // namespace pelcop::bench

#endif
