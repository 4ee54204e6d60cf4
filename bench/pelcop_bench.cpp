// Times GetControlCode of a module loaded by path, one benchmark per workload. With --calls=N it
// makes N calls of one workload instead and exits, for counting instructions and allocations
// under valgrind (see measure-call-cost).
//
// pelcop_bench [--module=PATH] [--calls=N [--workload=NAME]] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/workloads.h"
#include "tools/pelcop/module_library.h"

namespace {

using pelcop::bench::Workload;

// An empty `calls` selects the timed benchmarks; a value, even 0, selects the counting run, the
// only one that reads `workload`.
struct Options {
  std::string module = pelcop::tool::defaultModulePath();
  std::optional<std::size_t> calls;
  std::string workload = "operator-mix";
};

// Gives the text after the flag, so "--calls=500" with "--calls=" yields "500". A flag with
// nothing after it still matches and yields an empty view. The view points into the argument,
// which must outlive it.
std::optional<std::string_view> flagValue(std::string_view argument, std::string_view flag) {
  if (!argument.starts_with(flag)) {
    return std::nullopt;
  }
  return argument.substr(flag.size());
}

// A repeated flag overrides the earlier one. A count that does not start with a number makes
// std::stoul throw, which main reports like an unknown argument.
Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (const auto module = flagValue(argument, "--module=")) {
      options.module = *module;
    } else if (const auto calls = flagValue(argument, "--calls=")) {
      options.calls = std::stoul(std::string(*calls));
    } else if (const auto workload = flagValue(argument, "--workload=")) {
      options.workload = *workload;
    } else {
      throw std::invalid_argument("unknown argument " + std::string(argument));
    }
  }
  return options;
}

// Goes round the workload's calls for as long as the library keeps iterating. The records are
// passed in place, so each call sees what earlier rounds left in its record.
void timeCalls(benchmark::State& state, GetControlCodeFunction getControlCode, Workload* workload) {
  std::size_t next = 0;
  for (auto _ : state) {
    pelcop::bench::Call& call = workload->calls[next];
    // DoNotOptimize keeps the result in use, and ClobberMemory makes the compiler treat the
    // record's bytes as read, so neither the call's work nor its writes can be dropped.
    benchmark::DoNotOptimize(getControlCode(call.code, &call.request));
    benchmark::ClobberMemory();
    if (++next == workload->calls.size()) {
      next = 0;
    }
  }
  // One item is one call, which makes the reported item rate calls per second.
  state.SetItemsProcessed(state.iterations());
}

int countCalls(GetControlCodeFunction getControlCode, std::vector<Workload>& workloads,
               const Options& options) {
  for (Workload& workload : workloads) {
    if (workload.name == options.workload) {
      const std::int32_t results =
          pelcop::bench::makeCalls(getControlCode, workload, *options.calls);
      std::printf("%zu calls of %s answered 1 %d times\n", *options.calls, workload.name.c_str(),
                  results);
      return 0;
    }
  }
  std::fprintf(stderr, "no workload named %s\n", options.workload.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv, so it must run before parseOptions, which throws on
  // anything it does not know.
  benchmark::Initialize(&argc, argv);
  try {
    const Options options = parseOptions(argc, argv);
    const pelcop::tool::ModuleLibrary module(options.module);
    std::vector<Workload> workloads = pelcop::bench::makeWorkloads();
    if (options.calls) {
      return countCalls(module.function(), workloads, options);
    }
    for (Workload& workload : workloads) {
      // Registering only stores the function and the pointer; the calls happen in
      // RunSpecifiedBenchmarks. Until then `module` must stay loaded and `workloads` must not
      // grow, which could move its elements.
      benchmark::RegisterBenchmark(workload.name.c_str(), timeCalls, module.function(), &workload);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pelcop_bench: %s\n", error.what());
    return 1;
  }
}
