// The libFuzzer entry point for the streaming decoder: any bytes, fed in chunks the input
// chooses, checked against the properties a reader of the findings relies on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "decoder/stream_decoder.h"

namespace {

using pelcop::PelcoPFrame;
using pelcop::decoder::Finding;
using pelcop::decoder::FindingKind;

// Ends the process with the property's text on stderr, so the checks after a failed one never run
// on findings already known to be wrong.
[[noreturn]] void fail(const char* property) {
  std::fprintf(stderr, "the stream decoder broke a property: %s\n", property);
  std::abort();
}

void require(bool holds, const char* property) {
  if (!holds) {
    fail(property);
  }
}

// The input is a count of chunk sizes (its first byte, modulo 16), that many chunk sizes of a
// byte each, then the stream. The sizes are used in turn, over and over; a size of 0 feeds an
// empty chunk. Without sizes, or with zeros alone, the stream goes in whole.
struct Chunking {
  // Both members derive from the fuzz input; stream is only a view, so the input must outlive it.
  std::vector<std::size_t> sizes;
  std::span<const std::uint8_t> stream;
};

Chunking chunkingFrom(std::span<const std::uint8_t> input) {
  Chunking chunking;
  if (input.empty()) {
    return chunking;
  }
  // Capped by the bytes that follow the first one. With a first byte of 37 and 3 bytes in all, 37
  // % 16 asks for 5 sizes but only 2 are left, so both become sizes and the stream is empty. The
  // empty input has returned already, which keeps size() - 1 from wrapping around.
  const std::size_t sizeCount = std::min<std::size_t>(input[0] % 16, input.size() - 1);
  for (std::size_t i = 0; i < sizeCount; ++i) {
    chunking.sizes.push_back(input[1 + i]);
  }
  chunking.stream = input.subspan(1 + sizeCount);
  return chunking;
}

std::vector<Finding> decodeInChunks(const Chunking& chunking) {
  // Declared before the decoder, whose callback holds a reference to it, so it is destroyed after
  // the decoder.
  std::vector<Finding> findings;
  pelcop::decoder::StreamDecoder decoder(
      [&findings](const Finding& finding) { findings.push_back(finding); });
  // Guards the loop twice over: with no sizes the modulo would divide by zero, and with zeros
  // alone rest would never shrink.
  const bool anySize = std::any_of(chunking.sizes.begin(), chunking.sizes.end(),
                                   [](std::size_t size) { return size > 0; });
  std::span<const std::uint8_t> rest = chunking.stream;
  for (std::size_t next = 0; anySize && !rest.empty(); next = (next + 1) % chunking.sizes.size()) {
    // The last chunk is cut to what remains. Sizes 3 and 0 over a 7-byte stream feed 3, 0, 3, 0
    // and 1 bytes.
    const std::size_t size = std::min(chunking.sizes[next], rest.size());
    decoder.feed(rest.first(size));
    rest = rest.subspan(size);
  }
  // Feeds the whole stream when the loop was skipped, and otherwise one more empty chunk. The call
  // to finish must follow the last feed and come before the findings are returned.
  decoder.feed(rest);
  decoder.finish();
  return findings;
}

// The excerpt sizes are compared before the bytes, because this form of std::equal takes its
// length from the left range alone and would read past a shorter right one.
bool sameFinding(const Finding& left, const Finding& right) {
  return left.kind == right.kind && left.offset == right.offset && left.length == right.length &&
         left.frame == right.frame && left.pelcoD.bytes == right.pelcoD.bytes &&
         left.excerpt.size == right.excerpt.size &&
         std::equal(left.excerpt.view().begin(), left.excerpt.view().end(),
                    right.excerpt.view().begin());
}

bool startsWithBytes(std::span<const std::uint8_t> stream, std::uint64_t offset,
                     std::span<const std::uint8_t> bytes) {
  // The length test comes first and keeps memcmp inside the stream: 8 bytes at offset 4 of a
  // 10-byte stream would end at 12, so the answer is false.
  return offset + bytes.size() <= stream.size() &&
         std::memcmp(stream.data() + offset, bytes.data(), bytes.size()) == 0;
}

void checkFinding(const Finding& finding, std::span<const std::uint8_t> stream) {
  const auto& bytes = finding.frame.bytes;
  // Computed for every kind, but used only by the two cases that report a Pelco-P frame.
  const bool markersInPlace =
      bytes[0] == PelcoPFrame::startByte && bytes[PelcoPFrame::endIndex] == PelcoPFrame::endByte;
  switch (finding.kind) {
    case FindingKind::frame:
      require(finding.length == PelcoPFrame::size, "a frame is eight bytes long");
      require(startsWithBytes(stream, finding.offset, bytes), "a frame is the bytes at its offset");
      require(markersInPlace && diagnoseChecksum(finding.frame).matches(),
              "every frame reported is valid");
      break;
    case FindingKind::badChecksum:
      // The length may be below 8 although all eight frame bytes must match the stream. As
      // findings follow each other without gaps, the next one then starts inside this frame.
      require(finding.length <= PelcoPFrame::size,
              "a bad checksum accounts for at most its frame's bytes");
      require(startsWithBytes(stream, finding.offset, bytes),
              "a bad checksum's frame is the bytes at its offset");
      require(markersInPlace && !diagnoseChecksum(finding.frame).matches(),
              "a bad checksum has STX and ETX in place and a checksum that does not match");
      break;
    case FindingKind::pelcoD:
      require(finding.length == pelcop::PelcoDFrame::size, "a Pelco-D frame is seven bytes long");
      require(startsWithBytes(stream, finding.offset, finding.pelcoD.bytes),
              "a Pelco-D frame is the bytes at its offset");
      require(pelcop::isPelcoDFrame(finding.pelcoD.bytes.data()),
              "every Pelco-D frame reported is valid");
      break;
    case FindingKind::cutShort:
      require(finding.offset + finding.length == stream.size() &&
                  finding.length < PelcoPFrame::size && finding.excerpt.bytes[0] == 0xA0,
              "a frame cut short is the start of a frame at the end of the input");
      // A frame cut short carries an excerpt too, so it must also pass the checks for loose bytes.
      [[fallthrough]];
    case FindingKind::looseBytes:
      // The length counts the whole run, while the excerpt stops at its capacity, so a long run
      // has only its first bytes compared.
      require(finding.excerpt.size ==
                  std::min<std::uint64_t>(finding.length, pelcop::decoder::ByteExcerpt::capacity),
              "a run's excerpt holds its first bytes");
      require(startsWithBytes(stream, finding.offset, finding.excerpt.view()),
              "a run's excerpt is the bytes at its offset");
      break;
  }
  require(!pelcop::decoder::describeFinding(finding).empty(), "every finding has words");
}

}  // namespace

// Decodes the same stream twice, in chunks and whole, and requires equal findings. The detailed
// checks then need to go over the whole-input findings only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Chunking chunking = chunkingFrom({data, size});
  const std::vector<Finding> inChunks = decodeInChunks(chunking);
  const std::vector<Finding> whole = pelcop::decoder::decodeStream(chunking.stream);

  require(inChunks.size() == whole.size() &&
              std::equal(inChunks.begin(), inChunks.end(), whole.begin(), sameFinding),
          "the findings are those of the whole input at once, whatever the chunks");
  // The offset where the next finding must begin. Findings of 3 and 8 bytes must start at 0 and 3
  // and leave it at 11; a gap, an overlap or an empty finding fails.
  std::uint64_t next = 0;
  for (const Finding& finding : whole) {
    require(finding.offset == next && finding.length > 0,
            "the findings cover the input in order, every byte in exactly one");
    next += finding.length;
    checkFinding(finding, chunking.stream);
  }
  // Catches bytes left unreported at the end. For an empty stream it holds only when there are no
  // findings.
  require(next == chunking.stream.size(), "the findings reach the end of the input");
  return 0;
}
