#include "tools/pelcop/decode_command.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "decoder/hex_text.h"
#include "decoder/stream_decoding.h"

namespace pelcop::tool {
namespace {

constexpr int allBytesInValidFrames = 0;
constexpr int invalidBytesFound = 1;
constexpr int unusableArguments = 2;

constexpr std::string_view usage =
    "usage: pelcop decode HEX...\n"
    "       pelcop decode -\n"
    "       pelcop decode --raw FILE\n"
    "\n"
    "Describes the Pelco-P frames in captured bytes, one line per frame, and reports on standard\n"
    "error the bytes that belong to no valid frame, with their offsets.\n"
    "\n"
    "  HEX...      hex bytes in either case, with or without spaces: A0 03 00 04 1F 00 AF 17\n"
    "  -           read hex text from standard input\n"
    "  --raw FILE  read raw binary bytes from FILE, or from standard input when FILE is -\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when every byte belongs to a valid frame, 1 when some bytes did not,\n"
    "2 for unusable arguments.\n";

constexpr std::string_view standardInputName = "-";

std::string readAll(std::istream& stream) {
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> toBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The bytes to decode, or nothing after an error has been written.
std::optional<std::vector<std::uint8_t>> readRawBytes(const std::string& source,
                                                      std::istream& input, std::ostream& errors) {
  if (source == standardInputName) {
    return toBytes(readAll(input));
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) {
    errors << "pelcop decode: cannot open " << source << "\n";
    return std::nullopt;
  }
  std::string contents = readAll(file);
  if (file.bad()) {
    errors << "pelcop decode: cannot read " << source << "\n";
    return std::nullopt;
  }
  return toBytes(contents);
}

std::optional<std::vector<std::uint8_t>> readHexBytes(const std::string& text,
                                                      std::ostream& errors) {
  decoder::HexTextResult parsed = decoder::parseHexText(text);
  if (!parsed.succeeded()) {
    errors << "pelcop decode: " << parsed.error << "\n";
    return std::nullopt;
  }
  return std::move(parsed.bytes);
}

std::string joinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    joined += joined.empty() ? word : " " + word;
  }
  return joined;
}

bool looksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument.front() == '-';
}

std::optional<std::vector<std::uint8_t>> readRequestedBytes(
    const std::vector<std::string>& arguments, std::istream& input, std::ostream& errors) {
  if (arguments.front() == "--raw") {
    if (arguments.size() != 2) {
      errors << "pelcop decode: --raw takes one FILE, or - for standard input\n" << usage;
      return std::nullopt;
    }
    return readRawBytes(arguments[1], input, errors);
  }
  if (arguments.front() == standardInputName) {
    if (arguments.size() != 1) {
      errors << "pelcop decode: - reads standard input and takes no hex bytes after it\n" << usage;
      return std::nullopt;
    }
    return readHexBytes(readAll(input), errors);
  }
  for (const std::string& argument : arguments) {
    if (looksLikeOption(argument)) {
      errors << "pelcop decode: unknown option " << argument << "\n" << usage;
      return std::nullopt;
    }
  }
  return readHexBytes(joinWords(arguments), errors);
}

}  // namespace

int runDecodeCommand(const std::vector<std::string>& arguments, std::istream& input,
                     std::ostream& output, std::ostream& errors) {
  if (arguments.empty()) {
    errors << usage;
    return unusableArguments;
  }
  if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
    output << usage;
    return allBytesInValidFrames;
  }
  const std::optional<std::vector<std::uint8_t>> bytes =
      readRequestedBytes(arguments, input, errors);
  if (!bytes) {
    return unusableArguments;
  }
  bool problemFound = false;
  for (const decoder::StreamFinding& finding : decoder::decodeStream(*bytes)) {
    std::ostream& destination = finding.isProblem ? errors : output;
    destination << (finding.isProblem ? "error: offset " : "offset ") << finding.offset << ": "
                << finding.text << "\n";
    problemFound = problemFound || finding.isProblem;
  }
  return problemFound ? invalidBytesFound : allBytesInValidFrames;
}

}  // namespace pelcop::tool
