// `pelcop dome` as a host's test meets it: the real tool sends commands to a running virtual dome
// on a pseudo-terminal or a TCP port, and the dome's lines and summary tell what it did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/output_pipe.h"
#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/running_program.h"

namespace pelcop {
namespace {

using nlohmann::json;
using testing::OutputPipe;
using testing::ProgramResult;
using testing::RunningProgram;

// A virtual dome running in the background, its JSON Lines read as they come.
class RunningDome {
 public:
  explicit RunningDome(std::vector<std::string> arguments)
      : program_(PELCOP_TOOL_PATH, withFormatAndSummary(std::move(arguments)), pipe_.path()),
        listening_(next()) {}

  const json& listening() const { return listening_; }
  const std::string& folder() const { return pipe_.folder(); }

  // The next object, or null when the output ended or the line did not come.
  json next() {
    const std::optional<std::string> line = pipe_.nextLine();
    return line ? json::parse(*line) : json();
  }

  // Reads on to the first object that `matches`; null if the output ends first.
  json waitFor(const std::function<bool(const json&)>& matches) {
    for (json object = next(); !object.is_null(); object = next()) {
      if (matches(object)) {
        return object;
      }
    }
    ADD_FAILURE() << "the dome's output ended before the expected line";
    return {};
  }

  json waitForCommand(const std::string& kind) {
    return waitFor([&kind](const json& object) {
      return object["type"] == "command" && object["kind"] == kind;
    });
  }

  // Ends the dome with `signal`; returns its last line, the summary, and checks the run's end.
  json stop(int signal) {
    program_.signal(signal);
    return end();
  }

  // Reads to the end of the output and waits for the dome to exit, which it must with 0.
  json end() {
    json last;
    for (json object = next(); !object.is_null(); object = next()) {
      last = object;
    }
    const ProgramResult result = program_.wait();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(last["type"], "summary");
    std::ifstream file(summaryPath());
    EXPECT_EQ(json::parse(file, nullptr, false), last) << "the summary file holds the same";
    return last;
  }

 private:
  std::string summaryPath() const { return pipe_.folder() + "/summary.json"; }
  std::vector<std::string> withFormatAndSummary(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"dome", "--format", "jsonl", "--summary", summaryPath()});
    return arguments;
  }

  OutputPipe pipe_;
  RunningProgram program_;
  json listening_;
};

void runHost(const std::string& lineOption, const std::string& line,
             const std::vector<std::string>& command) {
  std::vector<std::string> arguments{lineOption, line, "--address", "1"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  const ProgramResult result = testing::runProgram(PELCOP_TOOL_PATH, arguments);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
}

struct Transport {
  const char* name;
  std::vector<std::string> domeLine;
  const char* hostOption;  // the host reaches the dome at the line its first line names
};

// A preset set, a move away, a stop, and back to the preset: tilt runs into its lower limit at
// once at this top speed, so the dome is certain to have moved whenever the stop comes.
TEST(DomeCommand, CarriesOutWhatTheToolSendsAndSummarisesIt) {
  const Transport transports[] = {{"pseudo-terminal", {"--pty"}, "--device"},
                                  {"TCP", {"--listen", "tcp:127.0.0.1:0"}, "--connect"}};
  for (const Transport& transport : transports) {
    SCOPED_TRACE(transport.name);
    std::vector<std::string> arguments{"--address",         "1", "--top-speed", "5000",
                                       "--status-interval", "20"};
    arguments.insert(arguments.end(), transport.domeLine.begin(), transport.domeLine.end());
    RunningDome dome(arguments);
    ASSERT_EQ(dome.listening()["type"], "listening");
    const std::string line = dome.listening()["line"];
    const auto host = [&](const std::vector<std::string>& command) {
      runHost(transport.hostOption, line, command);
    };

    host({"preset-set", "5"});
    const json set = dome.waitForCommand("set_preset");
    EXPECT_EQ(set["address"], 1);
    EXPECT_EQ(set["bytes"], "A0 01 00 03 00 05 AF 08");

    host({"move", "50", "-100"});
    dome.waitForCommand("move");
    const json away = dome.waitFor([](const json& object) {
      return object["type"] == "position" && object["state"]["tilt"] == -90;
    });
    EXPECT_TRUE(away["state"]["moving"]) << "pan goes on";

    host({"stop"});
    json stopped;
    for (int frame = 0; frame < 3; ++frame) {
      stopped = dome.waitForCommand("stop");
    }
    EXPECT_FALSE(stopped["state"]["moving"]);
    EXPECT_EQ(stopped["state"]["tilt"], -90);
    EXPECT_NE(stopped["state"]["pan"], set["state"]["pan"]);

    host({"preset-go", "5"});
    const json back = dome.waitForCommand("go_to_preset");
    EXPECT_EQ(back["state"]["pan"], set["state"]["pan"]);
    EXPECT_EQ(back["state"]["tilt"], set["state"]["tilt"]);

    const json summary = dome.stop(SIGINT);
    EXPECT_EQ(summary["ended_by"], "SIGINT");
    ASSERT_EQ(summary["domes"].size(), 1U);
    const json& domeOne = summary["domes"][0];
    EXPECT_EQ(domeOne["address"], 1);
    EXPECT_EQ(domeOne["state"], back["state"]);
    EXPECT_EQ(domeOne["presets"],
              json::parse(R"([{"number": 5, "pan": 0.0, "tilt": 0.0, "zoom": 1.0}])"));
    EXPECT_EQ(domeOne["commands"], json::parse(R"({"stop": 3, "move": 1, "zoom": 0, "focus": 0,
        "iris": 0, "set_preset": 1, "clear_preset": 0, "go_to_preset": 1, "set_auxiliary": 0,
        "clear_auxiliary": 0})"));
    EXPECT_EQ(summary["ignored"], json::parse(R"({"other_address": 0, "bad_checksum": 0,
        "pelco_d": 0, "cut_short": 0, "loose_bytes": 0, "unknown_extended_command": 0,
        "unset_preset": 0})"));
  }
}

int openLine(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(descriptor, 0) << path;
  return descriptor;
}

void writeBytes(int descriptor, const std::vector<std::uint8_t>& bytes) {
  ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What a host meets on the pseudo-terminal: raw settings, a link while the dome runs, a line
// that outlives each host, and frames taken as soon as the line pauses after them.
TEST(DomeCommand, OffersARawPseudoTerminalThatHostsOpenOneAfterTheOther) {
  OutputPipe scratch;
  const std::string link = scratch.folder() + "/dome";
  RunningDome dome({"--pty", "--link", link, "--checksum", "lenient"});
  const std::string slave = dome.listening()["line"];
  EXPECT_EQ(dome.listening()["link"], link);
  std::vector<char> target(256);
  const ssize_t length = readlink(link.c_str(), target.data(), target.size());
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(target.data(), static_cast<std::size_t>(length)), slave);

  const int first = openLine(link);
  termios settings{};
  ASSERT_EQ(tcgetattr(first, &settings), 0);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0U);
  EXPECT_EQ(settings.c_oflag & OPOST, 0U);
  EXPECT_EQ(settings.c_iflag & (ICRNL | IXON | ISTRIP | INLCR), 0U);
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  // A stop whose checksum leaves out STX and ETX, with nothing after it.
  writeBytes(first, {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x00});
  const json lenient = dome.waitForCommand("stop");
  EXPECT_TRUE(lenient["checksum_without_stx_etx"]);
  writeBytes(first, {0xA0, 0x00, 0x00});
  const json cut = dome.waitFor([](const json& object) { return object["type"] == "ignored"; });
  EXPECT_EQ(cut["reason"], "cut_short");
  EXPECT_EQ(cut["bytes"], "A0 00 00");
  close(first);

  const int second = openLine(slave);
  writeBytes(second, {0xA0, 0x00, 0x00, 0x20, 0x00, 0x00, 0xAF, 0x2F});
  EXPECT_EQ(dome.waitForCommand("zoom")["command"], "zoom tele");
  close(second);

  const json summary = dome.stop(SIGTERM);
  EXPECT_EQ(summary["checksums_without_stx_etx"], 1);
  EXPECT_EQ(summary["ignored"]["cut_short"], 1);
  EXPECT_NE(access(link.c_str(), F_OK), 0) << "the link is gone";
}

// On a serial device, which ends when it hangs up, as an unplugged adapter does.
TEST(DomeCommand, WritesTheSummaryHoweverTheRunEnds) {
  for (const std::string endedBy : {"SIGINT", "SIGTERM", "duration", "end_of_input"}) {
    SCOPED_TRACE(endedBy);
    testing::PseudoTerminal line;
    std::vector<std::string> arguments{"--device", line.slavePath()};
    if (endedBy == "duration") {
      arguments.insert(arguments.end(), {"--duration", "1"});
    }
    RunningDome dome(arguments);
    EXPECT_EQ(dome.listening()["line"], line.slavePath());
    json summary;
    if (endedBy == "SIGINT" || endedBy == "SIGTERM") {
      summary = dome.stop(endedBy == "SIGINT" ? SIGINT : SIGTERM);
    } else {
      if (endedBy == "end_of_input") {
        line.closeMaster();
      }
      summary = dome.end();
    }
    EXPECT_EQ(summary["ended_by"], endedBy);
    EXPECT_EQ(summary["domes"][0]["address"], 0);
  }
}

TEST(DomeCommand, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"dome"}, 2, "missing line: give --pty, --device PATH or --listen tcp:[HOST:]PORT"},
      {{"dome", "--pty", "--listen", "tcp:0"},
       2,
       "--pty, --device and --listen: one line at a time"},
      {{"dome", "--listen", "tcp:0", "--link", "dome"}, 2, "--link: only with --pty"},
      {{"dome", "--pty", "--connect", "tcp:127.0.0.1:1"}, 2, "--connect does not go with dome"},
      {{"dome", "--pty", "--tilt-limits", "0:-90"},
       2,
       "--tilt-limits: '0:-90' has MIN not below MAX"},
      {{"dome", "--pty", "--summary", "no-such-folder/summary.json"},
       3,
       "cannot create the summary 'no-such-folder/summary.json': No such file or directory"},
  };
  for (const Case& run : cases) {
    SCOPED_TRACE(run.message);
    const ProgramResult result = testing::runProgram(PELCOP_TOOL_PATH, run.arguments);
    EXPECT_EQ(result.exitCode, run.exitCode);
    EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')), "pelcop dome: " + run.message);
    EXPECT_EQ(result.output, "");
  }
}

}  // namespace
}  // namespace pelcop
