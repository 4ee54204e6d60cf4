// Times GetControlCode of pelcop.dll under Wine against two DLLs loaded in the same process: one
// whose GetControlCode returns at once, which costs the call alone, and the module written as a
// plain switch (switch_encoder_module.cpp). Every workload is timed on the three DLLs in turn,
// round after round, and the best round of each counts: the interleaving spreads whatever else
// the machine does over all three, and the best round is the one it disturbed least.
//
// pelcop_windows_bench [--module=PATH] [--rounds=N] [--calls=N]
//   --module  the DLL to time instead of pelcop.dll beside the program, such as an older build
//   --rounds  rounds per workload and DLL (default 15); --calls  calls per round (default 2000000)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/workloads.h"

namespace {

using pelcop::bench::Workload;

struct Options {
  std::optional<std::string> module;
  std::size_t rounds = 15;
  std::size_t calls = 2'000'000;
};

std::optional<std::string_view> flagValue(std::string_view argument, std::string_view flag) {
  if (!argument.starts_with(flag)) {
    return std::nullopt;
  }
  return argument.substr(flag.size());
}

std::size_t positiveCount(std::string_view text) {
  const std::size_t count = std::stoul(std::string(text));
  if (count == 0) {
    throw std::invalid_argument("counts must be above 0");
  }
  return count;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (const auto module = flagValue(argument, "--module=")) {
      options.module = std::string(*module);
    } else if (const auto rounds = flagValue(argument, "--rounds=")) {
      options.rounds = positiveCount(*rounds);
    } else if (const auto calls = flagValue(argument, "--calls=")) {
      options.calls = positiveCount(*calls);
    } else {
      throw std::invalid_argument("unknown argument " + std::string(argument));
    }
  }
  return options;
}

std::string besideProgram(const char* name) {
  std::array<char, MAX_PATH> path{};
  const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length == path.size()) {
    throw std::runtime_error("cannot find the program's own path");
  }
  std::string folder(path.data(), length);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + name;
}

// A DLL loaded for the whole run, freed at exit.
class Dll {
 public:
  explicit Dll(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {
    if (handle_ == nullptr) {
      throw std::runtime_error("cannot load " + path);
    }
    // GetProcAddress returns a generic function pointer; the header's type carries the
    // calling convention.
    function_ = reinterpret_cast<GetControlCodeFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(handle_, "GetControlCode")));
    if (function_ == nullptr) {
      FreeLibrary(handle_);
      throw std::runtime_error(path + " exports no GetControlCode");
    }
  }
  Dll(const Dll&) = delete;
  Dll& operator=(const Dll&) = delete;
  ~Dll() { FreeLibrary(handle_); }

  GetControlCodeFunction function() const { return function_; }

 private:
  HMODULE handle_;
  GetControlCodeFunction function_ = nullptr;
};

// The reference must answer as the module does, or the comparison means nothing.
std::size_t differingCalls(const Dll& module, const Dll& reference, const Workload& workload) {
  std::size_t differing = 0;
  for (const pelcop::bench::Call& call : workload.calls) {
    ControlRequest fromModule = call.request;
    ControlRequest fromReference = call.request;
    const std::int32_t moduleResult = module.function()(call.code, &fromModule);
    const std::int32_t referenceResult = reference.function()(call.code, &fromReference);
    if (moduleResult != referenceResult ||
        std::memcmp(&fromModule, &fromReference, sizeof(ControlRequest)) != 0) {
      ++differing;
    }
  }
  return differing;
}

double secondsPerTick() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1.0 / static_cast<double>(frequency.QuadPart);
}

double nanosecondsPerCall(const Dll& dll, Workload& workload, std::size_t calls) {
  static const double tick = secondsPerTick();
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&start);
  pelcop::bench::makeCalls(dll.function(), workload, calls);
  QueryPerformanceCounter(&end);
  return static_cast<double>(end.QuadPart - start.QuadPart) * tick * 1e9 /
         static_cast<double>(calls);
}

enum DllIndex : std::size_t { module, reference, immediateReturn, dllCount };

int run(const Options& options) {
  const std::array<Dll, dllCount> dlls{Dll(options.module.value_or(besideProgram("pelcop.dll"))),
                                       Dll(besideProgram("pelcop_switch_encoder.dll")),
                                       Dll(besideProgram("pelcop_immediate_return.dll"))};
  std::vector<Workload> workloads = pelcop::bench::makeWorkloads();
  for (const Workload& workload : workloads) {
    if (const std::size_t differing = differingCalls(dlls[module], dlls[reference], workload)) {
      std::fprintf(stderr, "the switch reference answers %zu call(s) of %s differently\n",
                   differing, workload.name.c_str());
      return 1;
    }
  }

  using Best = std::array<double, dllCount>;
  std::vector<Best> best(workloads.size());
  std::ranges::fill(
      best, Best{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity()});
  for (std::size_t round = 0; round < options.rounds; ++round) {
    for (std::size_t w = 0; w < workloads.size(); ++w) {
      for (std::size_t d = 0; d < dllCount; ++d) {
        best[w][d] = std::min(best[w][d], nanosecondsPerCall(dlls[d], workloads[w], options.calls));
      }
    }
  }

  std::printf("ns per call, best of %zu rounds of %zu calls; net: less the immediate-return call\n",
              options.rounds, options.calls);
  std::printf("%-14s %8s %8s %8s %10s %10s %7s\n", "workload", "module", "switch", "call",
              "module net", "switch net", "ratio");
  for (std::size_t w = 0; w < workloads.size(); ++w) {
    const double moduleNet = best[w][module] - best[w][immediateReturn];
    const double referenceNet = best[w][reference] - best[w][immediateReturn];
    std::printf("%-14s %8.2f %8.2f %8.2f %10.2f %10.2f %6.0f%%\n", workloads[w].name.c_str(),
                best[w][module], best[w][reference], best[w][immediateReturn], moduleNet,
                referenceNet, 100.0 * moduleNet / referenceNet);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(parseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pelcop_windows_bench: %s\n", error.what());
    return 1;
  }
}
