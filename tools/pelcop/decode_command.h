#ifndef PELCOP_TOOLS_PELCOP_DECODE_COMMAND_H
#define PELCOP_TOOLS_PELCOP_DECODE_COMMAND_H

#include "tools/pelcop/tool.h"

namespace pelcop::tool {

// `pelcop decode HEX... | - | --raw FILE`: reads captured Pelco-P bytes, writes one line per
// valid frame to the output and every problem to the errors, each as soon as it is found. Exits 0
// when every byte belongs to a valid frame and 1 when some did not (the rest is still decoded).
extern const Subcommand decodeSubcommand;

}  // namespace pelcop::tool

#endif
