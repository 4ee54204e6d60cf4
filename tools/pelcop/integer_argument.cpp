#include "tools/pelcop/integer_argument.h"

#include <charconv>
#include <system_error>

namespace pelcop::tool {

std::int64_t parseIntegerArgument(std::string_view what, std::string_view text, std::int64_t lowest,
                                  std::int64_t highest) {
  const std::string quoted = "'" + std::string(text) + "'";
  const std::string range = " (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")";
  // from_chars takes no leading '+', which people write for speeds.
  std::string_view digits = text;
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    throw UsageError(std::string(what) + ": " + quoted + " is out of range" + range);
  }
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    throw UsageError(std::string(what) + ": " + quoted + " is not a whole number");
  }
  if (value < lowest || value > highest) {
    throw UsageError(std::string(what) + ": " + quoted + " is out of range" + range);
  }
  return value;
}

}  // namespace pelcop::tool
