/*
 * Runs the built pelcop tool as a separate process with the decode subcommand and checks its exit
 * code, standard output and standard error. runDecode starts it for every test, with arguments,
 * standard input or a file as the source. Decoded frames are expected on output and problems in
 * the bytes on errors; the exit code is 0 for clean input, 1 when the bytes held problems and 2
 * when the arguments or hex text cannot be used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace pelcop {
namespace {

using DecodeRun = testing::ProgramResult;

// One run of `pelcop decode` with these arguments and this standard input.
DecodeRun runDecode(std::vector<std::string> arguments, const std::string& input = "") {
  // The vector is taken by value, so the caller's list stays as it was, which matters for
  // GetParam().
  arguments.insert(arguments.begin(), "decode");
  return testing::runProgram(PELCOP_TOOL_PATH, arguments, input);
}

// Shared by the tests whose frame starts at offset 0; the line break belongs to the expected
// output.
constexpr const char* panLeftLine = "offset 0: address 3: pan left at speed 31\n";

TEST(DecodeCommand, DescribesHexBytesGivenAsArguments) {
  const DecodeRun run = runDecode({"A0", "03", "00", "04", "1F", "00", "AF", "17"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, panLeftLine);
  EXPECT_EQ(run.errors, "");
}

TEST(DecodeCommand, ReadsArgumentsInAnyCaseWithOrWithoutSpaces) {
  const DecodeRun run = runDecode({"a0030004", "1f00aF17"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, panLeftLine);
}

TEST(DecodeCommand, ReadsHexTextFromStandardInput) {
  const DecodeRun run = runDecode({"-"}, "A0 03 00 04 1F 00 AF 17\na0 03 00 00 00 00 af 0c\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(panLeftLine) + "offset 8: address 3: stop\n");
  EXPECT_EQ(run.errors, "");
}

TEST(DecodeCommand, ReadsRawBytesFromStandardInput) {
  // The length is given because the frame holds zero bytes; without it the string would end after
  // A0 03.
  const std::string raw("\xA0\x03\x00\x04\x1F\x00\xAF\x17", 8);
  const DecodeRun run = runDecode({"--raw", "-"}, raw);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, panLeftLine);
}

TEST(DecodeCommand, ReadsRawBytesFromAFile) {
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "pelcop_decode_capture.bin";
  {
    // The inner block closes the stream, and so flushes it, before the tool opens the file.
    std::ofstream file(path, std::ios::binary);
    file.write("\xA0\x03\x00\x04\x1F\x00\xAF\x17\x5A", 9);
  }
  const DecodeRun run = runDecode({"--raw", path.string()});
  std::filesystem::remove(path);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, panLeftLine);
  EXPECT_EQ(run.errors, "error: offset 8: 1 byte in no frame: 5A\n");
}

TEST(DecodeCommand, DecodesTheRestAndReportsProblemsOnErrorsWithExitCode1) {
  // One argument may hold many bytes. The offsets add up as 1 loose byte, 8 of the bad frame and 8
  // of the good one, so the good frame is at 9 and the cut one at 17. Decoding picks up again
  // right after a problem.
  const DecodeRun run = runDecode({"FF A0 03 00 04 1F 00 AF 18 A0 03 00 04 1F 00 AF 17 A0 03"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "offset 9: address 3: pan left at speed 31\n");
  EXPECT_EQ(run.errors,
            "error: offset 0: 1 byte in no frame: FF\n"
            "error: offset 1: A0 03 00 04 1F 00 AF 18: bad checksum 0x18, should be 0x17 (0x18 is "
            "the checksum computed without STX and ETX); it reads address 3: pan left at speed "
            "31\n"
            "error: offset 17: frame cut short at the end of the input, 2 of 8 bytes: A0 03\n");
}

TEST(DecodeCommand, ReadsHexWordsThatSpanTheChunksOfStandardInput) {
  // 100000 frames of one word each, far more than one read takes in.
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    // 17 characters a line make 1.7 million in all, and the last frame starts at 99999 * 8 =
    // 799992. A word broken at the edge of a read would show up as a wrong count or an error.
    text += "A00300041F00AF17\n";
  }
  const DecodeRun run = runDecode({"-"}, text);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 100000);
  EXPECT_EQ(run.output.substr(run.output.rfind("offset")),
            "offset 799992: address 3: pan left at speed 31\n");
}

// Standard input is decoded as it comes, so what was found before a bad word stays printed.
TEST(DecodeCommand, EndsAtABadHexWordOnStandardInputAfterTheFindingsBeforeIt) {
  const DecodeRun run =
      runDecode({"-"}, "A0 03 00 04 1F 00 AF 17 A0 03 00 " + std::string(100000, 'G') + " 04");
  // A bad word outranks what the bytes before it would give: A0 03 00 is left open and no cut
  // frame is reported. The message shortens the word and states its length, so errors stay
  // readable.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, panLeftLine);
  EXPECT_EQ(run.errors,
            "pelcop decode: 'GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG...' (100000 characters) is not hex: "
            "'G' is not a hex digit\nTry 'pelcop decode --help'.\n");
}

TEST(DecodeCommand, AcceptsAnEmptyStandardInput) {
  const DecodeRun run = runDecode({"-"}, "");
  // Empty input is fine once a source is named; giving no source at all is refused below.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
}

TEST(DecodeCommand, PrintsItsUsageOnRequest) {
  const DecodeRun run = runDecode({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // rfind with position 0 tries just the start, so this checks a prefix and leaves the rest of the
  // usage text free to change.
  EXPECT_EQ(run.output.rfind("Usage: pelcop decode HEX...", 0), 0u) << run.output;
  EXPECT_EQ(run.errors, "");
}

struct UnusableArguments {
  std::vector<std::string> arguments;
  std::string input;
  std::string firstErrorLine;
};

// A parameter holds the arguments, the standard input and the first line expected on errors.
class DecodeCommandRefuses : public ::testing::TestWithParam<UnusableArguments> {};

TEST_P(DecodeCommandRefuses, WithExitCode2AndNothingDecoded) {
  const DecodeRun run = runDecode(GetParam().arguments, GetParam().input);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, "");
  // Compares the first line alone, since a hint to use --help may follow it.
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), GetParam().firstErrorLine);
}

// In the zz case the bytes before the bad word are too few for a frame, so output stays empty even
// though standard input is decoded as it comes. With hex arguments a bad word anywhere refuses the
// whole run.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, DecodeCommandRefuses,
    ::testing::Values(
        UnusableArguments{{}, "", "pelcop decode: nothing to decode: give HEX..., - or --raw FILE"},
        UnusableArguments{
            {"A0", "0G"}, "", "pelcop decode: '0G' is not hex: 'G' is not a hex digit"},
        UnusableArguments{
            {"A0", "003"}, "", "pelcop decode: '003' has an odd number of hex digits"},
        UnusableArguments{
            {"-"}, "A0 03 zz", "pelcop decode: 'zz' is not hex: 'z' is not a hex digit"},
        UnusableArguments{{"--raw"}, "", "pelcop decode: --raw: missing value"},
        UnusableArguments{
            {"--raw", "a", "b"}, "", "pelcop decode: give one of HEX..., - or --raw FILE"},
        UnusableArguments{{"--raw", "no/such/capture.bin"},
                          "",
                          "pelcop decode: cannot open no/such/capture.bin: No such file or "
                          "directory"},
        UnusableArguments{{"-", "A0"}, "", "pelcop decode: give one of HEX..., - or --raw FILE"},
        UnusableArguments{{"A0", "--hex"}, "", "pelcop decode: unknown option '--hex'"},
        // Options of other subcommands are refused, not ignored.
        UnusableArguments{
            {"--address", "3", "A0"}, "", "pelcop decode: --address does not go with decode"},
        UnusableArguments{
            {"--module=/x", "A0"}, "", "pelcop decode: --module does not go with decode"}));

}  // namespace
}  // namespace pelcop
