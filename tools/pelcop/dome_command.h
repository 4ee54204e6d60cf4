#ifndef PELCOP_TOOLS_PELCOP_DOME_COMMAND_H
#define PELCOP_TOOLS_PELCOP_DOME_COMMAND_H

#include "tools/pelcop/tool.h"

namespace pelcop::tool {

// `pelcop dome (--pty | --device PATH | --listen tcp:[HOST:]PORT) ...`: a virtual dome on a
// line, which carries out the Pelco-P frames a host sends, reports what it does, and writes a
// JSON summary at the end.
extern const Subcommand domeSubcommand;

}  // namespace pelcop::tool

#endif
