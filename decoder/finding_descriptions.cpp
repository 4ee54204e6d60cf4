#include "decoder/finding_descriptions.h"

#include <cstring>

namespace pelcop::decoder {
namespace {

// Enough for the frames of a busy line; each entry holds one line's words.
constexpr std::size_t entryCountBits = 10;

std::uint64_t frameWord(const PelcoPFrame& frame) noexcept {
  std::uint64_t word = 0;
  std::memcpy(&word, frame.bytes.data(), sizeof word);
  return word;
}

std::size_t entryIndex(std::uint64_t word) noexcept {
  // Fibonacci hashing: the top bits of the product depend on every byte of the frame.
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
  return static_cast<std::size_t>((word * multiplier) >> (64 - entryCountBits));
}

}  // namespace

FindingDescriptions::FindingDescriptions() : entries_(std::size_t{1} << entryCountBits) {}

std::string_view FindingDescriptions::describe(const Finding& finding) {
  if (finding.kind != FindingKind::frame && finding.kind != FindingKind::badChecksum) {
    uncached_ = describeFinding(finding);
    return uncached_;
  }
  // The eight bytes also tell a frame from a bad checksum, so they alone are the key.
  const std::uint64_t word = frameWord(finding.frame);
  Entry& entry = entries_[entryIndex(word)];
  if (!entry.filled || entry.frameWord != word) {
    entry.words = describeFinding(finding);
    entry.frameWord = word;
    entry.filled = true;
  }
  return entry.words;
}

}  // namespace pelcop::decoder
