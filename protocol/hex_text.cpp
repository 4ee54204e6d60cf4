#include "protocol/hex_text.h"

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

std::string notHexError(std::string_view word, char offender) {
  if (!isPrintable(offender)) {
    return "the text holds the byte " + formatHexByte(static_cast<std::uint8_t>(offender)) +
           ", which is not a hex digit";
  }
  return quotedExcerpt(word) + " is not hex: '" + offender + "' is not a hex digit";
}

// Appends the bytes of one word to `bytes`, or returns why the word is not whole hex bytes.
std::string appendWord(std::string_view word, std::vector<std::uint8_t>& bytes) {
  for (const char character : word) {
    if (!digitValue(character)) {
      return notHexError(word, character);
    }
  }
  if (word.size() % 2 != 0) {
    return quotedExcerpt(word) + " has an odd number of hex digits";
  }
  for (std::size_t i = 0; i < word.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(*digitValue(word[i]) << 4 | *digitValue(word[i + 1])));
  }
  return {};
}

}  // namespace

HexTextResult parseHexText(std::string_view text) {
  HexTextResult result;
  std::size_t position = 0;
  while (position < text.size()) {
    if (isSpace(text[position])) {
      ++position;
      continue;
    }
    std::size_t end = position;
    while (end < text.size() && !isSpace(text[end])) {
      ++end;
    }
    result.error = appendWord(text.substr(position, end - position), result.bytes);
    if (!result.succeeded()) {
      result.bytes.clear();
      return result;
    }
    position = end;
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
  constexpr std::size_t longestWhole = 40;
  constexpr std::size_t shownOfLonger = 32;
  const bool whole = text.size() <= longestWhole;
  std::string quoted = "'";
  for (const char character : whole ? text : text.substr(0, shownOfLonger)) {
    if (isPrintable(character)) {
      quoted += character;
    } else {
      quoted += "\\x" + formatHexBytes({reinterpret_cast<const std::uint8_t*>(&character), 1});
    }
  }
  quoted += whole ? "'" : "...' (" + std::to_string(text.size()) + " characters)";
  return quoted;
}

}  // namespace pelcop
