#ifndef PELCOP_TOOLS_PELCOP_RUN_TOOL_H
#define PELCOP_TOOLS_PELCOP_RUN_TOOL_H

#include <iosfwd>
#include <string>
#include <vector>

namespace pelcop::tool {

// One run of the pelcop tool on the arguments after the program name; returns the exit code.
int runTool(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
            std::ostream& errors);

}  // namespace pelcop::tool

#endif
