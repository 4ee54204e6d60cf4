#ifndef PELCOP_DECODER_FINDING_DESCRIPTIONS_H
#define PELCOP_DECODER_FINDING_DESCRIPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/stream_decoder.h"

namespace pelcop::decoder {

// Describes findings in the words of describeFinding, keeping those of recent frames: what a frame
// or a bad checksum says depends on its eight bytes alone, and captures repeat the same few
// frames, so that most findings cost a look-up instead of building their words again.
class FindingDescriptions {
 public:
  FindingDescriptions();

  // The words of `finding`, valid until the next call.
  std::string_view describe(const Finding& finding);

 private:
  struct Entry {
    std::uint64_t frameWord = 0;
    bool filled = false;
    std::string words;
  };

  std::vector<Entry> entries_;
  std::string uncached_;
};

}  // namespace pelcop::decoder

#endif
