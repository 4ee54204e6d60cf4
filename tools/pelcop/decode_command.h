#ifndef PELCOP_TOOLS_PELCOP_DECODE_COMMAND_H
#define PELCOP_TOOLS_PELCOP_DECODE_COMMAND_H

#include <iosfwd>
#include <string>
#include <vector>

namespace pelcop::tool {

// `pelcop decode`: reads captured Pelco-P bytes, writes one line per valid frame to `output` and
// every problem to `errors`. `arguments` are the words after "decode"; `input` is read for "-"
// and "--raw -". Returns 0 when every byte belongs to a valid frame, 1 when some did not (the
// rest is still decoded), 2 for arguments it cannot use.
int runDecodeCommand(const std::vector<std::string>& arguments, std::istream& input,
                     std::ostream& output, std::ostream& errors);

}  // namespace pelcop::tool

#endif
