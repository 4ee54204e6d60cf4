#ifndef PELCOP_TOOLS_PELCOP_MONITOR_REPORT_H
#define PELCOP_TOOLS_PELCOP_MONITOR_REPORT_H

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tools/pelcop/bus_monitor.h"

namespace pelcop::tool {

class Output;

enum class ReportFormat { text, jsonl };

// How times are written: the local time of day, or seconds since the start.
enum class TimeStyle { timeOfDay, relative };

// Both clocks read at the start of a live run: events carry steady times, written as the wall
// time they correspond to, so that a clock set while the run lasts does not bend the gaps.
struct RunStart {
  Instant instant;
  std::chrono::system_clock::time_point timeOfDay;
};

// What is being watched, for the first line.
struct MonitorSource {
  enum class Kind { device, tcp, raw };
  Kind kind = Kind::device;
  std::string name;  // the device's path, "tcp:HOST:PORT", or the capture's file name ("-")
  std::optional<int> baudRate;
};

// Writes the monitor's events as they come: a line of text each, or a JSON object each.
class MonitorReport : public MonitorSink {
 public:
  // The first line, once the source is open.
  virtual void start(const MonitorSource& source) = 0;
};

// `runStart` is none for a capture replayed, whose bytes have no times.
std::unique_ptr<MonitorReport> makeMonitorReport(ReportFormat format, TimeStyle style,
                                                 std::optional<RunStart> runStart, Output& output);

}  // namespace pelcop::tool

#endif
