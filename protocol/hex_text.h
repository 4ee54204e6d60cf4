#ifndef PELCOP_PROTOCOL_HEX_TEXT_H
#define PELCOP_PROTOCOL_HEX_TEXT_H

#include <cstdint>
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

// Reads hex digits in either case. Whitespace separates words and each word holds whole bytes,
// so "A0 03" and "a003" read alike while "A 003" is refused rather than silently re-paired.
HexTextResult parseHexText(std::string_view text);

// "A0 03 00": bytes as captures are usually written.
std::string formatHexBytes(std::span<const std::uint8_t> bytes);

// "0x0F": one byte as it appears in descriptions.
std::string formatHexByte(std::uint8_t byte);

// Text quoted for a message, in single quotes: whole when short, else its start and its length,
// so that a message never repeats megabytes of bad input. Bytes that are not printable are shown
// in hex.
std::string quotedExcerpt(std::string_view text);

}  // namespace pelcop

#endif
