/*
 * Turns captured bytes, given as hex arguments, hex text on standard input or a raw binary input,
 * into one line per finding. runDecodeCommand settles on exactly one source, then one of three
 * decode functions feeds its bytes to a StreamDecoder, which calls back into a FindingPrinter for
 * each finding. The decode functions only feed: runDecodeCommand calls finish() after they return
 * and reads the exit status after that, so that the last findings count too. A UsageError thrown
 * on the way skips both steps.
 */
#include "tools/pelcop/decode_command.h"

#include <cstdint>
#include <string>
#include <vector>

#include "decoder/finding_descriptions.h"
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
    const std::string_view words = descriptions_.describe(finding);
    // One problem settles the exit status of the whole run: the flag is never cleared, so valid
    // frames that follow do not undo it.
    if (finding.isProblem()) {
      problemFound_ = true;
      streams_.errors << "error: offset " << finding.offset << ": " << words;
      streams_.errors.endLine();
    } else {
      streams_.output << "offset " << finding.offset << ": " << words;
      streams_.output.endLine();
    }
  }

  int exitCode() const noexcept { return problemFound_ ? exitRefusedOrInvalid : exitSuccess; }

 private:
  ToolStreams& streams_;
  decoder::FindingDescriptions descriptions_;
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

// Hex text from standard input, decoded as it comes. A bad word ends the run, after the findings
// already made from the text before it.
void decodeHexInput(int standardInput, decoder::StreamDecoder& decoder) {
  InputFile input(std::string(InputFile::standardInputName), standardInput);
  std::vector<std::uint8_t> text(readSize);
  std::vector<std::uint8_t> bytes;
  // Two hex digits make a byte, so 65536 characters of text give about 32768 bytes at most.
  bytes.reserve(readSize / 2);
  // One reader serves all chunks, since a read may end anywhere in the text; finish() can judge
  // the end only when no more comes.
  HexTextReader reader;
  for (;;) {
    const std::span<const std::uint8_t> chunk = input.read(text);
    if (chunk.empty()) {
      if (!reader.finish()) {
        throw UsageError(reader.error());
      }
      return;
    }
    bytes.clear();
    const bool readable = reader.read(
        std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()), bytes);
    // Fed before the result is checked, so that the bytes ahead of a bad word are decoded before
    // the error is thrown.
    decoder.feed(bytes);
    if (!readable) {
      throw UsageError(reader.error());
    }
  }
}

// Hex arguments are all at hand, so that a bad word refuses them before anything is decoded.
void decodeHexArguments(const std::string& words, decoder::StreamDecoder& decoder) {
  const HexTextResult parsed = parseHexText(words);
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
    // Tried first, so that the - in "--raw -" is taken as its value and does not reach the test
    // for hex text below. A second --raw replaces the first.
    if (auto raw = arguments.takeOption("--raw")) {
      rawInput = *raw;
    } else if (arguments.peek() == InputFile::standardInputName) {
      arguments.take();
      hexFromInput = true;
    } else if (arguments.atOption()) {
      arguments.refuseNext();
    } else {
      // The space keeps arguments apart as words: A0 and 03 become "A0 03 ". Even an empty
      // argument leaves a space and so counts as a source below.
      hexWords += arguments.take() + " ";
    }
  }
  const int sources = (rawInput ? 1 : 0) + (hexFromInput ? 1 : 0) + (hexWords.empty() ? 0 : 1);
  if (sources != 1) {
    throw UsageError(sources == 0 ? "nothing to decode: give HEX..., - or --raw FILE"
                                  : "give one of HEX..., - or --raw FILE");
  }

  FindingPrinter printer(streams);
  // The callback holds a reference to the printer, which is declared first and so outlives the
  // decoder.
  decoder::StreamDecoder decoder(
      [&printer](const decoder::Finding& finding) { printer.print(finding); });
  if (rawInput) {
    decodeRawInput(*rawInput, streams.input, decoder);
  } else if (hexFromInput) {
    decodeHexInput(streams.input, decoder);
  } else {
    decodeHexArguments(hexWords, decoder);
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
    "Each line is written as soon as its finding is certain. Hex arguments that are not\n"
    "hex are refused before anything is decoded; hex text on standard input is decoded\n"
    "as it comes, so a bad word there ends the run after the lines already written.\n"
    "Exit status: 0 every byte belongs to a valid frame, 1 some bytes did not, 2 bad\n"
    "arguments, text that is not hex or an input that cannot be read, 3 the output\n"
    "could not be written.\n",
    valueOptions,
    {},
    &runDecodeCommand};

}  // namespace pelcop::tool
