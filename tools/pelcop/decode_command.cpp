#include "tools/pelcop/decode_command.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder/stream_decoder.h"
#include "protocol/hex_text.h"
#include "tools/pelcop/arguments.h"
#include "tools/pelcop/stream_io.h"

namespace pelcop::tool {
namespace {

constexpr std::size_t readSize = std::size_t{64} * 1024;

// Writes each finding as it is made: frames to the output, problems to the errors.
class FindingPrinter {
 public:
  explicit FindingPrinter(ToolStreams& streams) : streams_(streams) {}

  void print(const decoder::Finding& finding) {
    if (finding.isProblem()) {
      problemFound_ = true;
      streams_.errors << "error: offset " << finding.offset << ": "
                      << decoder::describeFinding(finding);
      streams_.errors.endLine();
    } else {
      streams_.output << "offset " << finding.offset << ": " << decoder::describeFinding(finding);
      streams_.output.endLine();
    }
  }

  int exitCode() const noexcept { return problemFound_ ? exitRefusedOrInvalid : exitSuccess; }

 private:
  ToolStreams& streams_;
  bool problemFound_ = false;
};

void decodeRawInput(const std::string& name, int standardInput, decoder::StreamDecoder& decoder) {
  InputFile input(name, standardInput);
  std::vector<std::uint8_t> buffer(readSize);
  for (;;) {
    const std::span<const std::uint8_t> chunk = input.read(buffer);
    if (chunk.empty()) {
      return;
    }
    decoder.feed(chunk);
  }
}

std::string readWholeText(int standardInput) {
  InputFile input(std::string(InputFile::standardInputName), standardInput);
  std::string text;
  std::array<std::uint8_t, readSize> buffer{};
  for (;;) {
    const std::span<const std::uint8_t> chunk = input.read(buffer);
    if (chunk.empty()) {
      return text;
    }
    text.append(chunk.begin(), chunk.end());
  }
}

void decodeHexText(const std::string& text, decoder::StreamDecoder& decoder) {
  const HexTextResult parsed = parseHexText(text);
  if (!parsed.succeeded()) {
    throw UsageError(parsed.error);
  }
  decoder.feed(parsed.bytes);
}

int runDecodeCommand(ArgumentCursor& arguments, ToolStreams& streams) {
  std::optional<std::string> rawInput;
  bool hexFromInput = false;
  std::string hexWords;
  while (!arguments.done()) {
    if (auto raw = arguments.takeOption("--raw")) {
      rawInput = *raw;
    } else if (arguments.peek() == InputFile::standardInputName) {
      arguments.take();
      hexFromInput = true;
    } else if (arguments.atOption()) {
      arguments.refuseNext();
    } else {
      hexWords += arguments.take() + " ";
    }
  }
  const int sources = (rawInput ? 1 : 0) + (hexFromInput ? 1 : 0) + (hexWords.empty() ? 0 : 1);
  if (sources != 1) {
    throw UsageError(sources == 0 ? "nothing to decode: give HEX..., - or --raw FILE"
                                  : "give one of HEX..., - or --raw FILE");
  }

  FindingPrinter printer(streams);
  decoder::StreamDecoder decoder(
      [&printer](const decoder::Finding& finding) { printer.print(finding); });
  if (rawInput) {
    decodeRawInput(*rawInput, streams.input, decoder);
  } else {
    decodeHexText(hexFromInput ? readWholeText(streams.input) : hexWords, decoder);
  }
  decoder.finish();
  return printer.exitCode();
}

constexpr std::array<std::string_view, 1> valueOptions{"--raw"};

}  // namespace

const Subcommand decodeSubcommand{
    "decode",
    "decode HEX... | - | --raw FILE",
    "Describes the Pelco-P frames in captured bytes, one line per frame, and reports on\n"
    "standard error the bytes that belong to no valid frame, with their offsets.\n"
    "\n"
    "  HEX...      hex bytes in either case, with or without spaces: A0 03 00 04 1F 00 AF 17\n"
    "  -           read hex text from standard input\n"
    "  --raw FILE  read raw binary bytes from FILE, or from standard input when FILE is -\n"
    "Exit status: 0 every byte belongs to a valid frame, 1 some bytes did not, 2 bad\n"
    "arguments or an input that cannot be read, 3 the output could not be written.\n",
    valueOptions,
    {},
    &runDecodeCommand};

}  // namespace pelcop::tool
