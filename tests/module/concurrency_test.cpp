#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "module/control_call.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

// Each thread sends its own command to its own address through one shared module; a shared
// scratch area would let one thread's bytes reach another's request.
TEST(Concurrency, OverlappingCallsEachGetTheBytesOfTheirOwnCommand) {
  struct Job {
    std::int32_t code;
    testing::RequestInputs inputs;
    std::string expected;
  };
  const std::vector<Job> jobs = {
      {61, {.address = 0x01}, testing::repeatFrame("A0 01 00 00 00 00 AF 0E", 3)},
      {60, {.address = 0x03, .panSpeed = -50}, "A0 03 00 04 1F 00 AF 17"},
      {60, {.address = 0x00, .panSpeed = 101, .tiltSpeed = -101}, "A0 00 00 12 3F 3F AF 1D"},
      {39, {.address = 0x05}, "A0 05 04 00 00 00 AF 0E"},
      {21, {.address = 0x00}, "A0 00 00 07 00 63 AF 6B"},
      {62, {.address = 0x02, .preset = 256}, "A0 02 00 07 00 00 AF 0A"},
      {63, {.address = 0x02, .preset = 300}, "A0 02 00 03 00 2C AF 22"},
      {47, {.address = 0x00}, "A0 00 00 09 00 02 AF 04"},
  };
  constexpr int callsPerThread = 20000;

  ModuleLifecycle module;
  module.attach();
  std::vector<int> mismatches(jobs.size(), 0);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < jobs.size(); ++t) {
      threads.emplace_back([&, t] {
        const Job& job = jobs[t];
        for (int call = 0; call < callsPerThread; ++call) {
          ControlRequest request = testing::sentinelRequest(job.inputs);
          if (controlCall(module, job.code, &request) != 1 ||
              testing::writtenHex(request) != job.expected) {
            ++mismatches[t];
          }
        }
      });
    }
  }
  module.detach();
  for (std::size_t t = 0; t < jobs.size(); ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t << " (code " << jobs[t].code << ")";
  }
}

}  // namespace
}  // namespace pelcop
