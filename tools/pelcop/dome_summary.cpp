/*
 * Turns the outcome of a virtual dome run into one JSON object and writes it to a file.
 * domeSummary builds the object, calling domeJson for the part about each dome. SummaryFile opens
 * its descriptor in the constructor and gives it up in write, so one object serves one successful
 * write.
 */
#include "tools/pelcop/dome_summary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "protocol/hex_text.h"
#include "tools/pelcop/dome_output.h"
#include "tools/pelcop/stream_io.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

// ordered_json keeps keys in the order they are inserted, so the order here is the order a reader
// sees.
nlohmann::ordered_json domeJson(const Dome& dome) {
  nlohmann::ordered_json presets = nlohmann::ordered_json::array();
  for (const auto& [number, position] : dome.presets) {
    presets.push_back({{"number", number},
                       {"pan", forOutput(position.pan)},
                       {"tilt", forOutput(position.tilt)},
                       {"zoom", forOutput(position.zoom)}});
  }
  // Starting from object() makes an empty set show as {} and not as null; array() does the same
  // for the presets.
  nlohmann::ordered_json commands = nlohmann::ordered_json::object();
  // The loop number serves both as the enum value and as the index of the counter, so the kinds
  // must run from 0 without gaps.
  for (std::size_t kind = 0; kind < commandKindCount; ++kind) {
    commands[std::string(commandKindName(static_cast<CommandKind>(kind)))] = dome.commands[kind];
  }
  return {{"address", dome.address},
          {"state", stateJson(dome.state)},
          {"presets", presets},
          {"auxiliaries_on", dome.auxiliariesOn},
          {"commands", commands}};
}

}  // namespace

nlohmann::ordered_json domeSummary(const VirtualDome& dome, std::string_view endedBy,
                                   const RunTimes& times,
                                   std::chrono::steady_clock::time_point end) {
  nlohmann::ordered_json domes = nlohmann::ordered_json::array();
  for (const Dome& one : dome.domes()) {
    domes.push_back(domeJson(one));
  }
  nlohmann::ordered_json ignored = nlohmann::ordered_json::object();
  for (std::size_t reason = 0; reason < ignoredReasonCount; ++reason) {
    ignored[std::string(ignoredReasonName(static_cast<IgnoredReason>(reason)))] =
        dome.ignored()[reason];
  }
  return {{"type", "summary"},
          {"time", isoLocalTime(times.timeOfDay(end))},
          {"seconds", forOutput(times.secondsSinceStart(end))},
          {"ended_by", endedBy},
          {"domes", domes},
          {"ignored", ignored},
          {"checksums_without_stx_etx", dome.checksumsWithoutStartAndEnd()}};
}

// path_ is declared before descriptor_, so it is filled by the time open reads it. O_TRUNC empties
// an existing file at once, even if the run fails later.
SummaryFile::SummaryFile(std::string path)
    : path_(std::move(path)),
      descriptor_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (descriptor_ < 0) {
    throw ToolError(exitUnavailable,
                    "cannot create the summary " + quotedExcerpt(path_) + ": " + reasonFor(errno));
  }
}

SummaryFile::~SummaryFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

void SummaryFile::write(const nlohmann::ordered_json& summary) {
  const std::string text = jsonText(summary, 2) + "\n";
  const auto fail = [this](int error) {
    throw ToolError(exitUnavailable,
                    "cannot write the summary " + quotedExcerpt(path_) + ": " + reasonFor(error));
  };
  std::size_t written = 0;
  while (written < text.size()) {
    // write may take only part: of 5000 bytes it might take 4096, and the next round offers the
    // remaining 904.
    const ssize_t count = ::write(descriptor_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      // A count of 0 sets no errno, so EIO stands in for the reason.
      fail(count < 0 ? errno : EIO);
    }
    written += static_cast<std::size_t>(count);
  }
  const int descriptor = descriptor_;
  // Cleared before close, so that the destructor does not close the same number again when fail
  // throws.
  descriptor_ = -1;
  if (::close(descriptor) != 0) {
    fail(errno);
  }
}

}  // namespace pelcop::tool
