/*
 * Builds named lists of ready-filled calls and replays them against a GetControlCode function. The
 * small helpers all start from `command`, which sets the code and the address, and makeWorkloads
 * gathers their calls into single-call lists and one longer mix. makeCalls then goes round a list
 * in order. It passes the stored records themselves, so whatever the function writes stays in the
 * workload for the next round.
 */
#include "bench/workloads.h"

#include <initializer_list>
#include <utility>

namespace pelcop::bench {
namespace {

constexpr std::uint8_t domeAddress = 3;

Call command(std::int32_t code) {
  Call call;
  call.code = code;
  call.request.address = domeAddress;
  return call;
}

Call move(std::int32_t panSpeed, std::int32_t tiltSpeed) {
  Call call = command(PELCOP_CODE_MOVE);
  call.request.panSpeed = panSpeed;
  call.request.tiltSpeed = tiltSpeed;
  return call;
}

Call goToPreset(std::int32_t preset) {
  Call call = command(PELCOP_CODE_GO_TO_PRESET);
  call.request.preset = preset;
  return call;
}

// Joystick sweeps that speed up, turn and end in a stop, a zoom in between and a preset recall.
std::vector<Call> operatorMix() {
  const Call stop = command(PELCOP_CODE_STOP);
  // The speeds include both extremes, -101 and 101, and the smallest step, 1. The list ends in a
  // stop, so going round it starts the first sweep from rest.
  return {move(10, 0),
          move(25, 0),
          move(50, 0),
          move(75, 0),
          move(100, 0),
          stop,
          move(-30, 0),
          move(-60, 10),
          move(-60, 20),
          stop,
          move(0, 40),
          move(0, -40),
          move(15, -15),
          stop,
          command(PELCOP_CODE_ZOOM_TELE),
          command(PELCOP_CODE_ZOOM_TELE_STOP),
          move(-101, 101),
          move(45, -5),
          stop,
          goToPreset(3),
          move(5, 5),
          move(-5, -5),
          move(1, 0),
          stop};
}

}  // namespace

std::vector<Workload> makeWorkloads() {
  std::vector<Workload> workloads;
  const auto add = [&workloads](std::string name, std::vector<Call> calls) {
    workloads.push_back(Workload{std::move(name), std::move(calls)});
  };
  add("fixed-frame", {command(PELCOP_CODE_IRIS_OPEN)});
  add("stop-sequence", {command(PELCOP_CODE_STOP)});
  add("move", {move(-50, 20)});
  add("go-to-preset", {goToPreset(42)});
  add("refused-code", {command(25)});
  add("operator-mix", operatorMix());
  return workloads;
}

// The workload must hold at least one call, since an entry is read before the index wraps. With
// the 24 calls of the operator mix, a count of 50 goes round twice and then makes the first two
// again. The sum equals the number of accepted calls as long as the function answers 0 or 1.
std::int32_t makeCalls(GetControlCodeFunction getControlCode, Workload& workload,
                       std::size_t count) {
  std::int32_t results = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Call& call = workload.calls[next];
    results += getControlCode(call.code, &call.request);
    if (++next == workload.calls.size()) {
      next = 0;
    }
  }
  return results;
}

}  // namespace pelcop::bench
