#ifndef PELCOP_TOOLS_PELCOP_DOME_OUTPUT_H
#define PELCOP_TOOLS_PELCOP_DOME_OUTPUT_H

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tools/pelcop/time_text.h"
#include "tools/pelcop/virtual_dome.h"

namespace pelcop::tool {

class Output;

enum class DomeFormat {
  text,      // lines for a person
  jsonLines  // one JSON object per line, for programs
};

// A position or rate as the output gives it: rounded to a thousandth.
double forOutput(double value) noexcept;

// The object as one line, or indented by `indent` spaces.
std::string jsonText(const nlohmann::ordered_json& object, int indent = -1);

// {"pan": ..., "tilt": ..., "zoom": ..., "focus": ..., "iris": ..., "pan_rate": ..., ...,
// "moving": ...}: a dome's state, as both the lines and the summary give it.
nlohmann::ordered_json stateJson(const DomeState& state);

// Writes what the virtual dome does, one line per event, as text or as JSON Lines.
class DomeOutput {
 public:
  DomeOutput(Output& output, DomeFormat format, const RunTimes& times);

  // The first line: what a host opens to reach the dome, alone on the line in text, so that a
  // script can read it.
  void listening(const std::string& line, const std::optional<std::string>& link,
                 std::optional<std::uint16_t> port);
  void connection(const std::string& peer, bool opened, std::chrono::steady_clock::time_point time);
  void event(const DomeEvent& event);
  // The summary at the end: one JSON line, or indented JSON after the text lines.
  void summary(const nlohmann::ordered_json& summary);

 private:
  void writeJsonLine(const nlohmann::ordered_json& object);
  void writeTextLine(std::chrono::steady_clock::time_point time, const std::string& text);
  nlohmann::ordered_json timed(std::string_view type,
                               std::chrono::steady_clock::time_point time) const;

  Output& output_;
  DomeFormat format_;
  const RunTimes& times_;
};

}  // namespace pelcop::tool

#endif
