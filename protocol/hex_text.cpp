/*
 * Converts between hex text and bytes, and quotes untrusted-length text for messages. The reader
 * takes one character at a time and keeps the unfinished word in its members, so a word or even a
 * byte may be split between two calls of read; finish must follow the last piece to judge a word
 * that no whitespace ended. The first error stays, and every later call then returns false. The
 * messages are built with the formatting functions further down.
 */
#include "protocol/hex_text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pelcop {
namespace {

constexpr std::array<char, 16> upperDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

bool isSpace(char character) noexcept {
  return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
         character == '\v' || character == '\f';
}

// Only ASCII from space to tilde passes. Bytes from 0x80 up fail whether char is signed, and they
// are negative, or unsigned, and they lie above '~'.
bool isPrintable(char character) noexcept {
  return character >= ' ' && character <= '~';
}

std::optional<std::uint8_t> digitValue(char character) noexcept {
  if (character >= '0' && character <= '9') {
    return static_cast<std::uint8_t>(character - '0');
  }
  if (character >= 'a' && character <= 'f') {
    return static_cast<std::uint8_t>(character - 'a' + 10);
  }
  if (character >= 'A' && character <= 'F') {
    return static_cast<std::uint8_t>(character - 'A' + 10);
  }
  return std::nullopt;
}

}  // namespace

bool HexTextReader::read(std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (!error_.empty()) {
    return false;
  }
  for (const char character : text) {
    if (isSpace(character)) {
      // A run of whitespace, or whitespace at the start, has no word to end.
      if (wordLength_ != 0 && !endWord()) {
        return false;
      }
      continue;
    }
    takeWordCharacter(character, bytes);
    if (!error_.empty()) {
      return false;
    }
  }
  return true;
}

bool HexTextReader::finish() {
  if (!error_.empty()) {
    return false;
  }
  return wordLength_ == 0 || endWord();
}

void HexTextReader::takeWordCharacter(char character, std::vector<std::uint8_t>& bytes) {
  // Only the first excerptSpan characters are kept, while wordLength_ counts them all; this bounds
  // the memory and still lets the message give the full length.
  if (wordStart_.size() < excerptSpan) {
    wordStart_ += character;
  }
  ++wordLength_;
  // After the first bad character the rest of the word is only counted, because the message quotes
  // the word and its length and so waits for its end.
  if (offender_) {
    return;
  }
  const std::optional<std::uint8_t> digit = digitValue(character);
  if (!digit) {
    offender_ = character;
    // This message does not quote the word, so it need not wait for the word's end.
    if (!isPrintable(character)) {
      error_ = "the text holds the byte " + formatHexByte(static_cast<std::uint8_t>(character)) +
               ", which is not a hex digit";
    }
    return;
  }
  if (highDigit_) {
    // The first digit is the high half: 'A' then '0' gives 10 << 4 | 0 = 0xA0.
    bytes.push_back(static_cast<std::uint8_t>(*highDigit_ << 4 | *digit));
    highDigit_.reset();
  } else {
    highDigit_ = digit;
  }
}

// The offender is tested first, so "0G1" is reported for its 'G' and not for its digit count. The
// word's state is cleared either way, but error_ is kept.
bool HexTextReader::endWord() {
  if (offender_) {
    error_ = quotedExcerpt(wordStart_, wordLength_) + " is not hex: '" + *offender_ +
             "' is not a hex digit";
  } else if (highDigit_) {
    error_ = quotedExcerpt(wordStart_, wordLength_) + " has an odd number of hex digits";
  }
  wordLength_ = 0;
  wordStart_.clear();
  offender_.reset();
  highDigit_.reset();
  return error_.empty();
}

HexTextResult parseHexText(std::string_view text) {
  HexTextResult result;
  HexTextReader reader;
  if (!reader.read(text, result.bytes) || !reader.finish()) {
    // The reader may have appended bytes before the error, and a failed result must not hand out
    // part of the text.
    result.bytes.clear();
    result.error = reader.error();
  }
  return result;
}

std::string formatHexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) {
      text += ' ';
    }
    text += upperDigits[byte >> 4];
    text += upperDigits[byte & 0x0F];
  }
  return text;
}

std::string formatHexByte(std::uint8_t byte) {
  return "0x" + formatHexBytes({&byte, 1});
}

std::string quotedExcerpt(std::string_view text) {
  return quotedExcerpt(text.substr(0, excerptSpan), text.size());
}

// Up to 40 characters are shown whole; 41 or more show the first 32, then "...' (41 characters)".
// As excerptSpan is 41, `start` always holds all of a text short enough to be shown whole.
std::string quotedExcerpt(std::string_view start, std::uint64_t length) {
  constexpr std::uint64_t longestWhole = excerptSpan - 1;
  constexpr std::size_t shownOfLonger = 32;
  const bool whole = length <= longestWhole;
  std::string quoted = "'";
  for (const char character : whole ? start : start.substr(0, shownOfLonger)) {
    if (isPrintable(character)) {
      quoted += character;
    } else {
      quoted += "\\x" + formatHexBytes({reinterpret_cast<const std::uint8_t*>(&character), 1});
    }
  }
  quoted += whole ? "'" : "...' (" + std::to_string(length) + " characters)";
  return quoted;
}

std::string nameForMessage(std::string_view name) {
  constexpr std::size_t longestPath = 4096;
  // The size is tested first, so an overlong name is not scanned to its end.
  const bool plain =
      name.size() <= longestPath && std::all_of(name.begin(), name.end(), isPrintable);
  return plain ? std::string(name) : quotedExcerpt(name);
}

}  // namespace pelcop
