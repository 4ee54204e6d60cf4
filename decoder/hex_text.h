#ifndef PELCOP_DECODER_HEX_TEXT_H
#define PELCOP_DECODER_HEX_TEXT_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelcop::decoder {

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

}  // namespace pelcop::decoder

#endif
