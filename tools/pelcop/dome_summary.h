#ifndef PELCOP_TOOLS_PELCOP_DOME_SUMMARY_H
#define PELCOP_TOOLS_PELCOP_DOME_SUMMARY_H

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tools/pelcop/time_text.h"
#include "tools/pelcop/virtual_dome.h"

namespace pelcop::tool {

// What a run of the virtual dome left: each dome's final state, presets, auxiliaries and
// commands counted by kind, and what was ignored, by reason. `endedBy` says what ended the run.
nlohmann::ordered_json domeSummary(const VirtualDome& dome, std::string_view endedBy,
                                   const RunTimes& times,
                                   std::chrono::steady_clock::time_point end);

// The file the summary goes to, created when the run starts so that a path that cannot be
// written fails before the run rather than after it.
class SummaryFile {
 public:
  // Throws ToolError with exit 3 when the file cannot be created.
  explicit SummaryFile(std::string path);
  ~SummaryFile();
  SummaryFile(const SummaryFile&) = delete;
  SummaryFile& operator=(const SummaryFile&) = delete;
  SummaryFile(SummaryFile&&) = delete;
  SummaryFile& operator=(SummaryFile&&) = delete;

  // Writes the summary, indented, and closes the file. Throws ToolError with exit 3 when any
  // write or the close fails.
  void write(const nlohmann::ordered_json& summary);

 private:
  std::string path_;
  int descriptor_ = -1;
};

}  // namespace pelcop::tool

#endif
