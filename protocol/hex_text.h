#ifndef PELCOP_PROTOCOL_HEX_TEXT_H
#define PELCOP_PROTOCOL_HEX_TEXT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelcop {

// Bytes read from hex text, or why the text is not hex.
struct HexTextResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when the whole text was read

  bool succeeded() const noexcept { return error.empty(); }
};

// Reads hex text given in pieces of any size, such as the chunks of a stream: a word may span
// pieces, and the bytes and the error are those of the whole text at once. Digits are taken in
// either case. Whitespace separates words and each word holds whole bytes, so "A0 03" and "a003"
// read alike while "A 003" is refused rather than silently re-paired. Memory stays bounded
// whatever the length of a word.
class HexTextReader {
 public:
  // Appends the bytes of `text` to `bytes`, each once both its digits are in, and returns true;
  // returns false once a word is known to be bad, with error() saying why. The bytes before the
  // bad word are appended, and those of its start may be too.
  bool read(std::string_view text, std::vector<std::uint8_t>& bytes);

  // The text has ended: returns false when its last word is bad.
  bool finish();

  const std::string& error() const noexcept { return error_; }

 private:
  void takeWordCharacter(char character, std::vector<std::uint8_t>& bytes);
  bool endWord();

  // The word being read: its length, its first characters for a message, and its first
  // character that is not a hex digit, if any.
  std::uint64_t wordLength_ = 0;
  std::string wordStart_;
  std::optional<char> offender_;
  std::optional<std::uint8_t> highDigit_;  // the first digit of a byte whose second is to come
  std::string error_;
};

// The bytes of a whole text at once, or why it is not hex; see HexTextReader.
HexTextResult parseHexText(std::string_view text);

// "A0 03 00": bytes as captures are usually written.
std::string formatHexBytes(std::span<const std::uint8_t> bytes);

// "0x0F": one byte as it appears in descriptions.
std::string formatHexByte(std::uint8_t byte);

// Text quoted for a message, in single quotes: whole when short, else its start and its length,
// so that a message never repeats megabytes of bad input. Bytes that are not printable are shown
// in hex.
std::string quotedExcerpt(std::string_view text);

// The same for a text of which only the start is at hand: `start` holds its first characters, at
// least excerptSpan of them unless it is the whole text, and `length` is the text's length.
std::string quotedExcerpt(std::string_view start, std::uint64_t length);
constexpr std::size_t excerptSpan = 41;

// A name given by the user, such as a path, for a message: as it is when it is printable and no
// longer than any path can be, else quoted as an excerpt.
std::string nameForMessage(std::string_view name);

}  // namespace pelcop

#endif
