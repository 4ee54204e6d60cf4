#ifndef PELCOP_TOOLS_PELCOP_INTEGER_ARGUMENT_H
#define PELCOP_TOOLS_PELCOP_INTEGER_ARGUMENT_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelcop::tool {

// A command-line mistake, with a message that names the argument.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a decimal integer, optionally signed, that must lie from `lowest` to `highest`. Throws
// UsageError naming `what` for anything else.
std::int64_t parseIntegerArgument(std::string_view what, std::string_view text, std::int64_t lowest,
                                  std::int64_t highest);

}  // namespace pelcop::tool

#endif
