#ifndef PELCOP_DECODER_FRAME_DESCRIPTION_H
#define PELCOP_DECODER_FRAME_DESCRIPTION_H

#include <string>

#include "encoder/pelco_p_frame.h"

namespace pelcop::decoder {

// What a frame tells the dome, in words: "address 3: pan left at speed 31". Its STX, ETX and
// checksum are not looked at. Contradictory bits, such as pan left with pan right, are named at
// the end after "contradictory:"; bits without a known meaning are given as raw bits.
std::string describeFrame(const PelcoPFrame& frame);

}  // namespace pelcop::decoder

#endif
