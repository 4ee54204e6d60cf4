/*
 * Parses a whole decimal number within bounds, and reports text that is no number and a number out
 * of range with different messages.
 */
#include "tools/pelcop/integer_argument.h"

#include <charconv>
#include <system_error>

namespace pelcop::tool {
namespace {

[[noreturn]] void refuse(std::string_view what, std::string_view text, std::string_view reason) {
  std::string message(what);
  message.append(": '").append(text).append("' ").append(reason);
  throw UsageError(message);
}

}  // namespace

std::int64_t parseIntegerArgument(std::string_view what, std::string_view text, std::int64_t lowest,
                                  std::int64_t highest) {
  // from_chars takes no leading '+', which people write for speeds.
  std::string_view digits = text;
  // "+5" becomes "5". "+-5" keeps its plus, so that from_chars rejects it instead of reading -5.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Covers numbers too large for 64 bits as well as readable ones outside the bounds.
  const bool outOfRange = error == std::errc::result_out_of_range ||
                          (error == std::errc() && end == digits.data() + digits.size() &&
                           (value < lowest || value > highest));
  if (outOfRange) {
    refuse(what, text,
           "is out of range (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")");
  }
  // Empty text sets an error, while "12x" parses as 12 but stops before the end; both are refused.
  if (error != std::errc() || end != digits.data() + digits.size()) {
    refuse(what, text, "is not a whole number");
  }
  return value;
}

}  // namespace pelcop::tool
