// Shows what the placement of the hosts' records costs when several threads call GetControlCode
// side by side, each with a record of its own: records packed in one array, where a 276-byte
// record shares a cache line with its neighbours, against records that each start a cache line
// of their own. Every thread makes the same calls of the operator mix; the figures are calls per
// second per thread.
//
// pelcop_record_layout [--module=PATH] [--calls=N]   (N calls per thread, default 10000000)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/workloads.h"
#include "tools/pelcop/module_library.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t cacheLine = 64;

// A record alone on its cache lines: no other thread's record shares any of them.
struct alignas(cacheLine) OwnLineRecord {
  ControlRequest request;
};

// One thread's calls: the operator mix, written into the thread's own record call by call as a
// host fills its record for each command. Returns the calls made per second.
double callsPerSecond(GetControlCodeFunction getControlCode,
                      const std::vector<pelcop::bench::Call>& mix, ControlRequest& record,
                      std::size_t calls, const std::atomic<bool>& go) {
  while (!go.load(std::memory_order_acquire)) {
    std::this_thread::yield();
  }
  const Clock::time_point start = Clock::now();
  std::size_t next = 0;
  for (std::size_t i = 0; i < calls; ++i) {
    const pelcop::bench::Call& call = mix[next];
    record.address = call.request.address;
    record.preset = call.request.preset;
    record.panSpeed = call.request.panSpeed;
    record.tiltSpeed = call.request.tiltSpeed;
    getControlCode(call.code, &record);
    if (++next == mix.size()) {
      next = 0;
    }
  }
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  return static_cast<double>(calls) / elapsed.count();
}

// Runs one thread per record, all started at once, and returns the slowest thread's rate: the
// rate every thread keeps up.
double slowestThread(GetControlCodeFunction getControlCode,
                     const std::vector<pelcop::bench::Call>& mix,
                     const std::vector<ControlRequest*>& records, std::size_t calls) {
  std::vector<double> rates(records.size());
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  threads.reserve(records.size());
  for (std::size_t t = 0; t < records.size(); ++t) {
    threads.emplace_back(
        [&, t] { rates[t] = callsPerSecond(getControlCode, mix, *records[t], calls, go); });
  }
  go.store(true, std::memory_order_release);
  for (std::thread& thread : threads) {
    thread.join();
  }
  return *std::ranges::min_element(rates);
}

int run(const std::string& modulePath, std::size_t calls) {
  const pelcop::tool::ModuleLibrary module(modulePath);
  std::vector<pelcop::bench::Workload> workloads = pelcop::bench::makeWorkloads();
  const auto mix =
      std::ranges::find(workloads, std::string("operator-mix"), &pelcop::bench::Workload::name);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

  std::printf(
      "millions of calls per second per thread (slowest thread), operator mix,\n"
      "%zu calls per thread; one record per thread, %zu bytes each\n",
      calls, sizeof(ControlRequest));
  std::printf("%8s %12s %18s\n", "threads", "packed", "own cache line");
  std::vector<unsigned> threadCounts;
  for (const unsigned threads : {1u, 2u, 4u, 8u}) {
    if (threads < cores) {
      threadCounts.push_back(threads);
    }
  }
  threadCounts.push_back(cores);
  for (const unsigned threads : threadCounts) {
    std::vector<ControlRequest> packed(threads);
    std::vector<OwnLineRecord> ownLines(threads);
    std::vector<ControlRequest*> packedRecords;
    std::vector<ControlRequest*> ownLineRecords;
    for (unsigned t = 0; t < threads; ++t) {
      packedRecords.push_back(&packed[t]);
      ownLineRecords.push_back(&ownLines[t].request);
    }
    const double packedRate = slowestThread(module.function(), mix->calls, packedRecords, calls);
    const double ownLineRate = slowestThread(module.function(), mix->calls, ownLineRecords, calls);
    std::printf("%8u %12.0f %18.0f\n", threads, packedRate / 1e6, ownLineRate / 1e6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string modulePath = pelcop::tool::defaultModulePath();
    std::size_t calls = 10'000'000;
    for (int i = 1; i < argc; ++i) {
      const std::string_view argument = argv[i];
      if (argument.starts_with("--module=")) {
        modulePath = argument.substr(9);
      } else if (argument.starts_with("--calls=")) {
        calls = std::stoul(std::string(argument.substr(8)));
      } else {
        throw std::invalid_argument("unknown argument " + std::string(argument));
      }
    }
    return run(modulePath, calls);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pelcop_record_layout: %s\n", error.what());
    return 1;
  }
}
