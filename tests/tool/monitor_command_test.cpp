// `pelcop monitor` as an installer runs it: the real binary watching a pseudo-terminal or a
// loopback device server while the test plays the host, writing frames with pauses.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/device_server.h"
#include "tests/support/line_settings.h"
#include "tests/support/program_run.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/running_program.h"

namespace pelcop {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;
using testing::ProgramResult;
using testing::PseudoTerminal;
using testing::RunningProgram;

// The last byte is the XOR of the seven before it, here 13. The fifth byte, 1F, is the speed 31
// that the expected texts name.
const Bytes panRight = {0xA0, 0x01, 0x00, 0x02, 0x1F, 0x00, 0xAF, 0x13};
const Bytes stopAt1 = {0xA0, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0E};
const Bytes panLeftAt3 = {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x17};
// A Pelco-D frame has seven bytes, begins with FF and ends in the sum of the five bytes between,
// modulo 256: 01 + 00 + 04 + 20 + 00 = 25. Its speed byte 20 is 32, which tells it apart from the
// pan left at speed 31 above.
const Bytes pelcoDPanLeft = {0xFF, 0x01, 0x00, 0x04, 0x20, 0x00, 0x25};

// Bounds the waits for what should come at once; never reached when it comes.
constexpr auto arrivalLimit = std::chrono::seconds(10);

// The sleep lasts at least this long but may last longer on a busy machine, so tests can put a
// lower bound on the gaps it makes, but no tight upper one.
void pauseFor(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The range must lie within the bytes; nothing checks it. For a frame of eight, part(frame, 0, 3)
// and part(frame, 3, 5) are its two pieces.
Bytes part(const Bytes& bytes, std::size_t from, std::size_t count) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// The process ID keeps test programs that run at once apart. Within one process the same name
// gives the same path, so two monitors alive together need different names.
std::string temporaryPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) /
          ("pelcop_monitor_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// A newline at the end of the text adds no empty line, so the counts the tests expect are of
// written lines alone. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// `pelcop monitor` in the background, its output in a file the test reads while it runs.
class MonitorRun {
 public:
  explicit MonitorRun(std::vector<std::string> arguments, const std::string& name = "output")
      : outputPath_(temporaryPath(name)) {
    // Creates the file, or empties one left behind, before the program starts. The test can then
    // read it at once, and no old line is taken for one of this run.
    std::ofstream(outputPath_).close();
    arguments.insert(arguments.begin(), "monitor");
    // The program starts here and not in the initializer list, because the file and the full
    // argument list must be ready first. That is why the member is optional.
    program_.emplace(PELCOP_TOOL_PATH, arguments, outputPath_);
  }
  ~MonitorRun() {
    // The program's object goes before the file it writes to is removed.
    program_.reset();
    std::remove(outputPath_.c_str());
  }
  MonitorRun(const MonitorRun&) = delete;
  MonitorRun& operator=(const MonitorRun&) = delete;

  // Waits until the output holds `count` lines; returns them, fewer if they did not come.
  std::vector<std::string> waitForLines(std::size_t count) const {
    // The steady clock keeps the limit right even when the system's time is set during a test.
    const auto limit = std::chrono::steady_clock::now() + arrivalLimit;
    std::vector<std::string> lines = linesOf(testing::contentsOf(outputPath_));
    // Reads the whole file anew on each round and stops as soon as there are enough lines. It may
    // return more than were asked for, so a test that compares the size for equality also checks
    // that nothing extra has come so far.
    while (lines.size() < count && std::chrono::steady_clock::now() < limit) {
      pauseFor(5);
      lines = linesOf(testing::contentsOf(outputPath_));
    }
    return lines;
  }

  void signal(int signal) const { program_->signal(signal); }

  // Waits for the end; the output is the whole of what the monitor wrote.
  ProgramResult wait() {
    ProgramResult result = program_->wait();
    // Read only after the program has ended, when the file is complete. The output goes to that
    // file, so the result's own field is filled from it here.
    result.output = testing::contentsOf(outputPath_);
    return result;
  }

 private:
  std::string outputPath_;
  std::optional<RunningProgram> program_;
};

// A line that is not JSON makes the parser throw, which fails the test; so any use of this also
// checks that the output holds nothing but JSON lines.
std::vector<Json> parsedLines(const std::string& output) {
  std::vector<Json> objects;
  for (const std::string& line : linesOf(output)) {
    objects.push_back(Json::parse(line));
  }
  return objects;
}

// Keeps the order of the lines. An object without a type key throws instead of being passed over.
std::vector<Json> ofType(const std::vector<Json>& objects, const std::string& type) {
  std::vector<Json> found;
  for (const Json& object : objects) {
    if (object.at("type") == type) {
      found.push_back(object);
    }
  }
  return found;
}

TEST(MonitorDevice, WritesFramesInOrderWithTheirGapsAsTheyCome) {
  PseudoTerminal terminal;
  MonitorRun monitor({"--device", terminal.slavePath(), "--time", "relative"});
  // Nothing is written to the terminal until the monitor has announced itself, so the first frame
  // does not come before the monitor is at work.
  const std::vector<std::string> first = monitor.waitForLines(1);
  ASSERT_EQ(first.size(), 1U);
  // rfind with position 0 tries only the start of the text, so a result of 0 means that the line
  // begins this way. The start time after "from" differs on every run and is left out.
  EXPECT_EQ(
      first[0].rfind("monitoring the device " + terminal.slavePath() + " at 4800 baud, from ", 0),
      0U)
      << first[0];

  terminal.writeToMaster(panRight);
  EXPECT_EQ(monitor.waitForLines(2).size(), 2U) << "the frame's line comes before the next one";
  pauseFor(200);
  terminal.writeToMaster(stopAt1);
  pauseFor(600);
  terminal.writeToMaster(panLeftAt3);
  EXPECT_EQ(monitor.waitForLines(4).size(), 4U);
  // Closing the master side hangs up the line. For the monitor that is the end of its source, an
  // orderly end with exit code 0.
  terminal.closeMaster();
  const ProgramResult result = monitor.wait();
  EXPECT_EQ(result.exitCode, 0) << result.errors;

  const std::vector<std::string> lines = linesOf(result.output);
  // One line for the start, three for the frames, one for the summary and one for each of the two
  // addresses.
  ASSERT_EQ(lines.size(), 7U) << result.output;
  // The groups are the time, the gap as written, the gap's number without its plus sign, and the
  // text. A dash in place of the gap leaves the third group unmatched, which the loop below turns
  // into 0.0.
  const std::regex frameLine(R"((\d+\.\d{3}) +(-|\+(\d+\.\d{3})) (.*))");
  const std::vector<std::string> texts = {"address 1: pan right at speed 31", "address 1: stop",
                                          "address 3: pan left at speed 31"};
  std::vector<double> gaps;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[i + 1], parts, frameLine)) << lines[i + 1];
    EXPECT_EQ(parts[4], texts[i]);
    gaps.push_back(parts[3].matched ? std::stod(parts[3]) : 0.0);
  }
  EXPECT_EQ(gaps[0], 0.0) << "the first frame has no gap";
  // The pauses were 200 and 600 milliseconds. The bounds leave 50 milliseconds for the frame's
  // arrival to be noticed late, which shortens the measured gap.
  EXPECT_GE(gaps[1], 0.15);
  EXPECT_GE(gaps[2], 0.55);
  EXPECT_LT(gaps[1], gaps[2]);
  EXPECT_EQ(lines[4].rfind("summary: ", 0), 0U) << lines[4];
  EXPECT_NE(lines[4].find("24 bytes, 3 frames, 0 bad checksums"), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find("; the source ended"), std::string::npos) << lines[4];
  // Pan right and stop both went to address 1, so it counts two frames and shows the later one.
  EXPECT_EQ(lines[5].rfind("  address 1: 2 frames; last stop at ", 0), 0U) << lines[5];
  EXPECT_EQ(lines[6].rfind("  address 3: 1 frame; last pan left at speed 31 at ", 0), 0U)
      << lines[6];
}

// The line as a host would leave it, and what the monitor makes of it.
struct DeviceCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> options;
  std::vector<std::pair<Bytes, int>> writes;  // bytes, then a pause in milliseconds
  std::vector<std::string> expected;          // type: text, of the frames, repeats and problems
  std::vector<std::string> hints;             // of those, in order
  int exitCode;
};

class MonitorDeviceGives : public ::testing::TestWithParam<DeviceCase> {};

std::string deviceCaseName(const ::testing::TestParamInfo<DeviceCase>& info) {
  return info.param.name;
}

TEST_P(MonitorDeviceGives, TheseFindings) {
  const DeviceCase& run = GetParam();
  PseudoTerminal terminal;
  std::vector<std::string> arguments = {"--device", terminal.slavePath(), "--format", "jsonl"};
  arguments.insert(arguments.end(), run.options.begin(), run.options.end());
  MonitorRun monitor(arguments);
  ASSERT_EQ(monitor.waitForLines(1).size(), 1U);
  for (const auto& [bytes, pause] : run.writes) {
    terminal.writeToMaster(bytes);
    // The pause after a write is the gap before the next one, and thereby decides whether a split
    // frame counts as interrupted.
    pauseFor(pause);
  }
  terminal.closeMaster();
  const ProgramResult result = monitor.wait();
  EXPECT_EQ(result.exitCode, run.exitCode) << result.errors;

  std::vector<std::string> findings;
  std::vector<std::string> hints;
  for (const Json& object : parsedLines(result.output)) {
    const std::string type = object.at("type");
    // The start and the summary are left out here, so the expected lists hold only what the
    // monitor made of the bytes. A repeat also gets its count, as in "repeat: address 1: stop x3".
    if (type == "frame" || type == "problem" || type == "repeat") {
      findings.push_back(
          type + ": " + object.at("text").get<std::string>() +
          (type == "repeat" ? " x" + std::to_string(object.at("repeats").get<int>()) : ""));
    }
    // Asked first because at() throws on a missing key, and the loop also passes over the start
    // and the summary.
    if (object.contains("hints")) {
      for (const Json& hint : object.at("hints")) {
        hints.push_back(hint.at("hint"));
      }
    }
  }
  EXPECT_EQ(findings, run.expected) << result.output;
  EXPECT_EQ(hints, run.hints) << result.output;
}

// Four equal stops give one frame line and one repeat of 3, ahead of the command that differs;
// with --all each stop has its own line. The split frame is cut after three bytes for 250
// milliseconds: it still counts as one good frame, and the hint alone leaves the exit code at 0. A
// Pelco-D frame is a problem, so that run ends with 1, though the stop after it is still read.
INSTANTIATE_TEST_SUITE_P(
    Traffic, MonitorDeviceGives,
    ::testing::Values(
        DeviceCase{"RepeatsCollapse",
                   {},
                   {{stopAt1, 30}, {stopAt1, 30}, {stopAt1, 30}, {stopAt1, 30}, {panRight, 30}},
                   {"frame: address 1: stop", "repeat: address 1: stop x3",
                    "frame: address 1: pan right at speed 31"},
                   {},
                   0},
        DeviceCase{"EveryFrameWithAll",
                   {"--all"},
                   {{stopAt1, 30}, {stopAt1, 30}},
                   {"frame: address 1: stop", "frame: address 1: stop"},
                   {},
                   0},
        DeviceCase{"FrameSplitByALongPause",
                   {"--baud", "9600"},
                   {{part(panRight, 0, 3), 250}, {part(panRight, 3, 5), 30}},
                   {"frame: address 1: pan right at speed 31"},
                   {"pause_in_frame"},
                   0},
        DeviceCase{"PelcoDFramesNamed",
                   {},
                   {{pelcoDPanLeft, 30}, {stopAt1, 30}},
                   {"problem: FF 01 00 04 20 00 25: a Pelco-D frame on a Pelco-P line; it reads "
                    "address 1: pan left at speed 32",
                    "frame: address 1: stop"},
                   {"pelco_d"},
                   1}),
    deviceCaseName);

TEST(MonitorJsonLines, ParseWithTheirDocumentedKeys) {
  PseudoTerminal terminal;
  MonitorRun monitor({"--device", terminal.slavePath(), "--baud", "19200", "--format", "jsonl"});
  ASSERT_EQ(monitor.waitForLines(1).size(), 1U);
  terminal.writeToMaster(panRight);
  pauseFor(100);
  // A byte that begins no frame, with the next frame written right behind it. This one loose byte
  // is what makes the exit code 1.
  terminal.writeToMaster({0x42});
  terminal.writeToMaster(panLeftAt3);
  pauseFor(100);
  terminal.closeMaster();
  const ProgramResult result = monitor.wait();
  EXPECT_EQ(result.exitCode, 1) << result.errors;

  const std::vector<Json> objects = parsedLines(result.output);
  // The start, the first frame, the loose byte, the second frame and the summary. The indexes
  // below rely on this order.
  ASSERT_EQ(objects.size(), 5U) << result.output;
  // Local time with milliseconds and a numeric offset from UTC, such as +02:00; a Z in its place
  // would not match.
  const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
  for (const Json& object : objects) {
    ASSERT_TRUE(object.contains("type")) << object;
    ASSERT_TRUE(object.contains("time")) << object;
    EXPECT_TRUE(std::regex_match(object.at("time").get<std::string>(), isoTime)) << object;
  }
  EXPECT_EQ(objects[0].at("type"), "start");
  EXPECT_EQ(objects[0].at("source"), "device");
  EXPECT_EQ(objects[0].at("device"), terminal.slavePath());
  EXPECT_EQ(objects[0].at("baud"), 19200);

  const Json& frame = objects[1];
  EXPECT_EQ(frame.at("type"), "frame");
  EXPECT_EQ(frame.at("offset"), 0);
  EXPECT_EQ(frame.at("length"), 8);
  EXPECT_EQ(frame.at("bytes"), "A0 01 00 02 1F 00 AF 13");
  EXPECT_EQ(frame.at("address"), 1);
  EXPECT_EQ(frame.at("text"), "address 1: pan right at speed 31");
  // A frame without hints has an empty list, not a missing key, whereas the gap below is missing
  // altogether on the first frame because nothing came before it.
  EXPECT_EQ(frame.at("hints"), Json::array());
  EXPECT_FALSE(frame.contains("gap"));

  const Json& problem = objects[2];
  EXPECT_EQ(problem.at("type"), "problem");
  EXPECT_EQ(problem.at("problem"), "loose_bytes");
  // Offsets count all bytes of the stream: the first frame takes 0 to 7, the loose byte is at 8,
  // and the second frame begins at 9, as the summary's last entry confirms.
  EXPECT_EQ(problem.at("offset"), 8);
  EXPECT_EQ(problem.at("bytes"), "42");
  EXPECT_FALSE(problem.contains("address"));
  EXPECT_GT(problem.at("gap").get<double>(), 0.05);

  EXPECT_EQ(objects[3].at("address"), 3);
  // No pause lies between the loose byte and this frame, so the gap may be as small as zero; only
  // a negative one would be wrong.
  EXPECT_GE(objects[3].at("gap").get<double>(), 0.0);

  const Json& summary = objects[4];
  EXPECT_EQ(summary.at("type"), "summary");
  EXPECT_EQ(summary.at("ended_by"), "source");
  // Two frames of 8 bytes and the loose byte: 8 + 1 + 8.
  EXPECT_EQ(summary.at("bytes"), 17);
  EXPECT_EQ(summary.at("frames"), 2);
  EXPECT_EQ(summary.at("bad_checksums"), 0);
  EXPECT_EQ(summary.at("pelco_d_frames"), 0);
  EXPECT_EQ(summary.at("frames_cut_short"), 0);
  EXPECT_EQ(summary.at("bytes_in_no_frame"), 1);
  EXPECT_EQ(summary.at("hints_given"), 0);
  // The two pauses alone take 0.2 seconds; the bound leaves some slack.
  EXPECT_GT(summary.at("duration").get<double>(), 0.15);
  // Must stop the test on failure, because indexing a constant JSON array past its end is
  // undefined.
  ASSERT_EQ(summary.at("addresses").size(), 2U);
  const Json& address3 = summary.at("addresses")[1];
  EXPECT_EQ(address3.at("address"), 3);
  EXPECT_EQ(address3.at("frames"), 1);
  EXPECT_EQ(address3.at("last").at("command"), "pan left at speed 31");
  EXPECT_EQ(address3.at("last").at("offset"), 9);
  EXPECT_TRUE(address3.at("last").contains("time"));
}

TEST(MonitorDevice, EndsWithTheSummaryOnASignalAndLeavesTheLineAsFound) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    PseudoTerminal terminal;
    terminal.setSlaveSettings(testing::leftByAnotherProgram(terminal));
    const termios found = terminal.slaveSettings();
    MonitorRun monitor({"--device", terminal.slavePath(), "--format", "jsonl"});
    ASSERT_EQ(monitor.waitForLines(1).size(), 1U);
    terminal.writeToMaster(stopAt1);
    // The frame's line must be out before the signal goes, or the summary's count of one frame
    // would depend on timing.
    ASSERT_EQ(monitor.waitForLines(2).size(), 2U);
    monitor.signal(signal);
    const ProgramResult result = monitor.wait();
    // Unlike a send that a signal breaks off, which ends with 128 plus the signal, stopping a
    // monitor is the usual way to end it and counts as success.
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // Taking the last object also checks that nothing is written after the summary.
    const Json summary = parsedLines(result.output).back();
    EXPECT_EQ(summary.at("type"), "summary");
    EXPECT_EQ(summary.at("ended_by"), "signal");
    EXPECT_EQ(summary.at("signal"), signal == SIGINT ? "SIGINT" : "SIGTERM");
    EXPECT_EQ(summary.at("frames"), 1);

    testing::expectSameSettings(terminal.slaveSettings(), found);
  }
}

TEST(MonitorDevice, EndsAfterItsDuration) {
  PseudoTerminal terminal;
  MonitorRun monitor({"--device", terminal.slavePath(), "--duration", "1"});
  // The terminal stays open and silent through the wait, so neither a closed source nor a signal
  // can be what ends this run.
  const ProgramResult result = monitor.wait();
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("; the duration ran out\n"), std::string::npos) << result.output;
}

TEST(MonitorSave, ReplaysToTheSameFindings) {
  const std::string capture = temporaryPath("capture.bin");
  PseudoTerminal terminal;
  MonitorRun monitor(
      {"--device", terminal.slavePath(), "--format", "jsonl", "--all", "--save", capture});
  ASSERT_EQ(monitor.waitForLines(1).size(), 1U);
  // A repeated frame, loose bytes, a Pelco-D frame, and a frame whose checksum is one too high: 18
  // where the XOR gives 17. Good frames stand between and after them, to show that reading
  // recovers. The lengths add up to 8 + 8 + 2 + 7 + 8 + 8 + 8 = 49 bytes, the count the replay's
  // summary must give.
  const std::vector<Bytes> writes = {panRight,     panRight,
                                     {0x42, 0xA0}, pelcoDPanLeft,
                                     stopAt1,      {0xA0, 0x03, 0x00, 0x04, 0x1F, 0x00, 0xAF, 0x18},
                                     stopAt1};
  for (const Bytes& bytes : writes) {
    terminal.writeToMaster(bytes);
    pauseFor(20);
  }
  terminal.closeMaster();
  const ProgramResult live = monitor.wait();
  EXPECT_EQ(live.exitCode, 1) << live.errors;

  // Runs only after the monitor has ended, when the capture is complete. Both runs use --all,
  // since a collapsed repeat would be a line of another type, which the comparison below leaves
  // out.
  const ProgramResult replayed = testing::runProgram(
      PELCOP_TOOL_PATH, {"monitor", "--raw", capture, "--format", "jsonl", "--all"});
  EXPECT_EQ(replayed.exitCode, 1) << replayed.errors;
  // Keeps the offset and the text, for example "0: address 1: pan right at speed 31". Times and
  // gaps are left out because a replay has none to give.
  const auto findings = [](const std::string& output) {
    std::vector<std::string> kept;
    for (const Json& object : parsedLines(output)) {
      if (object.at("type") == "frame" || object.at("type") == "problem") {
        kept.push_back(std::to_string(object.at("offset").get<int>()) + ": " +
                       object.at("text").get<std::string>());
      }
    }
    return kept;
  };
  const std::vector<std::string> liveFindings = findings(live.output);
  EXPECT_EQ(liveFindings.size(), 7U) << live.output;
  EXPECT_EQ(findings(replayed.output), liveFindings);
  EXPECT_EQ(ofType(parsedLines(replayed.output), "summary")[0].at("bytes"), 49);

  const ProgramResult decoded = testing::runProgram(PELCOP_TOOL_PATH, {"decode", "--raw", capture});
  std::vector<std::string> decodedFindings;
  // decode splits its lines between standard output and standard error, so joining the two loses
  // the order of the stream. Both lists are therefore sorted as text before they are compared;
  // that 16 then comes before 8 does no harm, as both sides are sorted alike.
  for (const std::string& line : linesOf(decoded.output + decoded.errors)) {
    // Cuts what stands before the offset's number, 7 characters for a line that begins with
    // "offset " and 14 for the others. "offset 0: address 1: stop" becomes "0: address 1: stop",
    // the form of the live findings.
    decodedFindings.push_back(line.substr(line.rfind("offset ", 0) == 0 ? 7 : 14));
  }
  std::sort(decodedFindings.begin(), decodedFindings.end());
  std::vector<std::string> sortedLive = liveFindings;
  std::sort(sortedLive.begin(), sortedLive.end());
  EXPECT_EQ(decodedFindings, sortedLive);
  // The monitor's object removes only its own output file, so the capture is removed here.
  std::remove(capture.c_str());
}

TEST(MonitorTcp, WatchesADeviceServerUntilItCloses) {
  testing::DeviceServer server;
  MonitorRun monitor({"--connect", server.address()});
  ASSERT_TRUE(server.acceptClient());
  const std::vector<std::string> first = monitor.waitForLines(1);
  ASSERT_EQ(first.size(), 1U);
  EXPECT_EQ(first[0].rfind("monitoring " + server.address() + ", from ", 0), 0U) << first[0];
  // The same cut after three bytes as in the split frame on a device, but over TCP it must give
  // the whole frame and no hint.
  ASSERT_TRUE(server.send(part(panLeftAt3, 0, 3)));
  pauseFor(200);
  ASSERT_TRUE(server.send(part(panLeftAt3, 3, 5)));
  ASSERT_TRUE(server.send(stopAt1));
  ASSERT_EQ(monitor.waitForLines(3).size(), 3U);
  // The server's close is the end of the source, as a hang-up is on a device. The three lines were
  // awaited first, so both frames have been read by then.
  server.closeClient();
  const ProgramResult result = monitor.wait();
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const std::vector<std::string> lines = linesOf(result.output);
  ASSERT_EQ(lines.size(), 6U) << result.output;
  EXPECT_NE(lines[1].find("address 3: pan left at speed 31"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].find("hint"), std::string::npos) << "a network splits reads as it likes";
  EXPECT_NE(lines[2].find("address 1: stop"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("16 bytes, 2 frames"), std::string::npos) << lines[3];
}

TEST(MonitorReplay, WritesOffsetsForTimes) {
  // The size is given because the frame holds zero bytes, at which a plain C string would end.
  const std::string raw(reinterpret_cast<const char*>(stopAt1.data()), stopAt1.size());
  const ProgramResult result =
      testing::runProgram(PELCOP_TOOL_PATH, {"monitor", "--raw", "-"}, raw + raw + "\x42");
  EXPECT_EQ(result.exitCode, 1) << result.errors;
  // A replay has no clock, so offsets stand where times would. The second stop, at offset 8,
  // collapses into a repeat line yet still counts as a frame, and the byte 42 at offset 16 makes
  // the exit code 1.
  EXPECT_EQ(result.output,
            "replaying standard input, without times\n"
            "offset 0: address 1: stop\n"
            "offset 8: address 1: stop (1 more time)\n"
            "offset 16: error: 1 byte in no frame: 42\n"
            "summary: 17 bytes, 2 frames, 0 bad checksums, 0 Pelco-D frames, 0 frames cut short, "
            "1 byte in no frame, 0 hints; the end of the capture\n"
            "  address 1: 2 frames; last stop at offset 8\n");
}

TEST(MonitorCommand, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  // Exit code 2 is for arguments and captures that cannot be used, 3 for a device that cannot be
  // opened or set up. /dev/null can be opened but is no terminal, so by itself it gives 3; the
  // rows that pair it with a bad option expect 2, which shows that the options are checked before
  // the device.
  const std::vector<Case> cases = {
      {{}, 2, "nothing to monitor: give --device PATH, --connect tcp:HOST:PORT or --raw FILE"},
      {{"--raw", "-", "--device", "/dev/null"}, 2, "one source at a time"},
      {{"--connect", "tcp:127.0.0.1:1", "--baud", "9600"}, 2, "--baud: only with --device"},
      {{"--raw", "-", "--duration", "5"}, 2, "--duration: only with --device or --connect"},
      {{"--raw", "-", "--save", "x"}, 2, "--save: only with --device or --connect"},
      {{"--raw", "-", "--format", "xml"}, 2, "--format: 'xml' is neither text nor jsonl"},
      {{"--device", "/dev/null", "--time", "utc"}, 2, "--time: 'utc' is neither local nor"},
      {{"--device", "/dev/null", "--duration", "0"}, 2, "--duration: '0' is out of range"},
      {{"--device", "/dev/null", "--send"}, 2, "unknown option '--send'"},
      {{"--raw", "/nonexistent/capture.bin"}, 2, "cannot open /nonexistent/capture.bin"},
      {{"--device", "/nonexistent/ttyUSB9"}, 3, "cannot open the device /nonexistent/ttyUSB9"},
      {{"--device", "/dev/null"}, 3, "cannot configure the device /dev/null: it is not a"},
  };
  for (const Case& run : cases) {
    std::vector<std::string> arguments = run.arguments;
    arguments.insert(arguments.begin(), "monitor");
    const ProgramResult result = testing::runProgram(PELCOP_TOOL_PATH, arguments);
    EXPECT_EQ(result.exitCode, run.exitCode) << result.errors;
    // Only the part given in the table has to appear, so a row may stop short of the message's
    // end.
    EXPECT_NE(result.errors.find("pelcop monitor: " + run.message), std::string::npos)
        << result.errors;
  }
}

TEST(MonitorSave, ReportsAFileItCannotWrite) {
  PseudoTerminal terminal;
  // The terminal works and stays silent, so the file is the only thing that can fail, and the run
  // must end without waiting for a first byte to save.
  const ProgramResult result = testing::runProgram(
      PELCOP_TOOL_PATH,
      {"monitor", "--device", terminal.slavePath(), "--save", "/nonexistent/capture.bin"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.errors,
            "pelcop monitor: cannot create /nonexistent/capture.bin: No such file or directory\n");
}

}  // namespace
}  // namespace pelcop
