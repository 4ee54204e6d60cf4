/*
 * Formats what the virtual dome does as text lines or as JSON objects, and writes them to an
 * Output. Each public method of DomeOutput branches on the format chosen at construction; most
 * text goes through writeTextLine, while JSON objects start in timed() and end in writeJsonLine.
 * Numbers pass through forOutput in both formats. Times arrive as steady clock points, and the
 * shared RunTimes turns them into local time and seconds since the start.
 */
#include "tools/pelcop/dome_output.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "protocol/hex_text.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

constexpr double thousandths = 1000.0;

// Rounds twice, first to a thousandth and then to the format's two decimals: 12.3456 becomes
// 12.346 and prints as "12.35". `format` must take exactly one double. snprintf cuts a longer text
// to 31 characters instead of writing past the array.
std::string fixed(double value, const char* format = "%.2f") {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), format, forOutput(value));
  return text.data();
}

// "pan 12.50 tilt -10.00 zoom 1.00x focus 0.50 iris 0.50; moving pan -49.21/s"
std::string stateText(const DomeState& state) {
  std::string text = "pan " + fixed(state.pan) + " tilt " + fixed(state.tilt) + " zoom " +
                     fixed(state.zoom) + "x focus " + fixed(state.focus) + " iris " +
                     fixed(state.iris);
  if (!state.moving) {
    return text;
  }
  text += "; moving";
  const std::array<std::pair<const char*, double>, 5> rates{{{"pan", state.panRate},
                                                             {"tilt", state.tiltRate},
                                                             {"zoom", state.zoomRate},
                                                             {"focus", state.focusRate},
                                                             {"iris", state.irisRate}}};
  for (const auto& [name, rate] : rates) {
    // Compares the rate before rounding, so axes at rest are left out but a very slow one is still
    // named: 0.001 shows as "+0.00/s".
    if (rate != 0.0) {
      // The forced sign shows the direction: -49.206 prints as "-49.21/s".
      text += std::string(" ") + name + " " + fixed(rate, "%+.2f") + "/s";
    }
  }
  return text;
}

}  // namespace

// An indent of -1 gives a single line. With its default handler dump() would throw on text that is
// not UTF-8; `replace` writes U+FFFD for the bad bytes instead.
std::string jsonText(const nlohmann::ordered_json& object, int indent) {
  // A path given on the command line need not be UTF-8.
  return object.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// 12.34567 becomes 12345.67, then 12346, then 12.346. A tiny negative such as -0.0004 rounds to
// -0.0, which would print with a minus sign without the last step.
double forOutput(double value) noexcept {
  // Adding 0.0 turns -0.0 into 0.0.
  return std::round(value * thousandths) / thousandths + 0.0;
}

// ordered_json keeps the keys in the order given here, so readers see the positions first, then
// the rates.
nlohmann::ordered_json stateJson(const DomeState& state) {
  return {{"pan", forOutput(state.pan)},
          {"tilt", forOutput(state.tilt)},
          {"zoom", forOutput(state.zoom)},
          {"focus", forOutput(state.focus)},
          {"iris", forOutput(state.iris)},
          {"pan_rate", forOutput(state.panRate)},
          {"tilt_rate", forOutput(state.tiltRate)},
          {"zoom_rate", forOutput(state.zoomRate)},
          {"focus_rate", forOutput(state.focusRate)},
          {"iris_rate", forOutput(state.irisRate)},
          {"moving", state.moving}};
}

// Output and times are kept as references and must outlive this object.
DomeOutput::DomeOutput(Output& output, DomeFormat format, const RunTimes& times)
    : output_(output), format_(format), times_(times) {}

void DomeOutput::listening(const std::string& line, const std::optional<std::string>& link,
                           std::optional<std::uint16_t> port) {
  // Text gives neither a time nor the link and port, which would spoil the line for a script that
  // reads it whole.
  if (format_ == DomeFormat::text) {
    output_ << line;
    output_.endLine();
    return;
  }
  // Stamped with the start of the run, so its "seconds" is 0 even if opening the line took a
  // while.
  nlohmann::ordered_json object = timed("listening", times_.start());
  object["line"] = line;
  if (link) {
    object["link"] = *link;
  }
  if (port) {
    object["port"] = *port;
  }
  writeJsonLine(object);
}

void DomeOutput::connection(const std::string& peer, bool opened,
                            std::chrono::steady_clock::time_point time) {
  if (format_ == DomeFormat::text) {
    writeTextLine(time, peer + (opened ? " connected" : " closed the connection"));
    return;
  }
  nlohmann::ordered_json object = timed("connection", time);
  object["peer"] = peer;
  object["open"] = opened;
  writeJsonLine(object);
}

void DomeOutput::event(const DomeEvent& event) {
  // Ignored frames may have no address. Commands and positions must have one, since their JSON
  // branches read it without a check.
  const std::string address = event.address ? std::to_string(*event.address) : "";
  const char* lenientNote =
      event.checksumWithoutStartAndEnd ? " (checksum computed without STX and ETX)" : "";
  if (format_ == DomeFormat::text) {
    switch (event.kind) {
      case DomeEventKind::command:
        writeTextLine(event.time, "address " + address + ": " + event.description + lenientNote +
                                      " -> " + stateText(event.state));
        break;
      case DomeEventKind::position:
        writeTextLine(event.time, "address " + address + ": at " + stateText(event.state));
        break;
      case DomeEventKind::ignored:
        writeTextLine(event.time, "ignored, " + std::string(ignoredReasonText(event.reason)) +
                                      ": " + event.description);
        break;
    }
    return;
  }
  nlohmann::ordered_json object;
  switch (event.kind) {
    case DomeEventKind::command:
      object = timed("command", event.time);
      object["address"] = *event.address;
      object["kind"] = commandKindName(event.command);
      object["command"] = event.description;
      object["bytes"] = formatHexBytes(event.bytes);
      object["checksum_without_stx_etx"] = event.checksumWithoutStartAndEnd;
      object["state"] = stateJson(event.state);
      break;
    case DomeEventKind::position:
      object = timed("position", event.time);
      object["address"] = *event.address;
      object["state"] = stateJson(event.state);
      break;
    case DomeEventKind::ignored:
      object = timed("ignored", event.time);
      object["reason"] = ignoredReasonName(event.reason);
      object["message"] = event.description;
      // The key is left out, not set to null, when the frame gave no address.
      if (event.address) {
        object["address"] = *event.address;
      }
      object["bytes"] = formatHexBytes(event.bytes);
      object["length"] = event.length;
      object["checksum_without_stx_etx"] = event.checksumWithoutStartAndEnd;
      break;
  }
  writeJsonLine(object);
}

void DomeOutput::summary(const nlohmann::ordered_json& summary) {
  output_ << jsonText(summary, format_ == DomeFormat::text ? 2 : -1);
  output_.endLine();
}

// JSON escapes line breaks inside strings, so whatever the object holds, it stays on one line.
void DomeOutput::writeJsonLine(const nlohmann::ordered_json& object) {
  output_ << jsonText(object);
  output_.endLine();
}

void DomeOutput::writeTextLine(std::chrono::steady_clock::time_point time,
                               const std::string& text) {
  output_ << localTimeOfDay(times_.timeOfDay(time)) << ' ' << text;
  output_.endLine();
}

// Begins each JSON line except the summary. The callers add their keys afterwards, so type, time
// and seconds come first.
nlohmann::ordered_json DomeOutput::timed(std::string_view type,
                                         std::chrono::steady_clock::time_point time) const {
  return {{"type", type},
          {"time", isoLocalTime(times_.timeOfDay(time))},
          {"seconds", forOutput(times_.secondsSinceStart(time))}};
}

}  // namespace pelcop::tool
