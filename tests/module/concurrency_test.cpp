#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "module/module_lifecycle.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

// Each thread sends its own command to its own address through one shared module; a shared
// scratch area would let one thread's bytes reach another's request.
TEST(Concurrency, OverlappingCallsEachGetTheBytesOfTheirOwnCommand) {
  // Eight calls that answer with frames, each its own command or address.
  std::vector<const KnownFrame*> jobs;
  for (const KnownFrame& row : knownFrames) {
    if (row.result == 1 && jobs.size() < 8 && (jobs.empty() || jobs.back()->code != row.code)) {
      jobs.push_back(&row);
    }
  }
  ASSERT_EQ(jobs.size(), 8u);
  constexpr int callsPerThread = 20000;

  ModuleLifecycle module;
  module.attach();
  std::vector<int> mismatches(jobs.size(), 0);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < jobs.size(); ++t) {
      threads.emplace_back([&, t] {
        const KnownFrame& job = *jobs[t];
        const std::string expected = job.frames;
        for (int call = 0; call < callsPerThread; ++call) {
          ControlRequest request = testing::sentinelRequestFor(job);
          if (controlCall(module, job.code, &request) != 1 ||
              testing::writtenHex(request) != expected) {
            ++mismatches[t];
          }
        }
      });
    }
  }
  module.detach();
  for (std::size_t t = 0; t < jobs.size(); ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t << " (" << jobs[t]->name << ")";
  }
}

}  // namespace
}  // namespace pelcop
