#ifndef PELCOP_TOOLS_PELCOP_MONITOR_COMMAND_H
#define PELCOP_TOOLS_PELCOP_MONITOR_COMMAND_H

#include "tools/pelcop/tool.h"

namespace pelcop::tool {

// `pelcop monitor --device PATH [--baud RATE] | --connect tcp:HOST:PORT | --raw FILE`: watches a
// live Pelco-P line, or replays a capture, and writes one line per finding as it happens, hints
// where the field goes wrong, and a summary at the end. Exits 0 when every byte was in a valid
// frame and 1 when some were not; SIGINT and SIGTERM end the run normally.
extern const Subcommand monitorSubcommand;

}  // namespace pelcop::tool

#endif
