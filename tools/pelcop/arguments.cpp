/*
 * Walks a list of argument words from left to right and turns them into option values, flags,
 * positional arguments and integers, with a UsageError for what does not fit. takeOption and
 * takeFlag leave the cursor alone when they do not match, so a caller can try one after another
 * and end with refuseNext. Methods that peek need a word to be left, so done() has to be checked
 * before them; takePositional checks it itself.
 */
#include "tools/pelcop/arguments.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "protocol/hex_text.h"
#include "tools/pelcop/tool.h"

namespace pelcop::tool {
namespace {

// Searches the options of all subcommands, comparing only the part before '=', so that refuseNext
// can tell a misplaced option from an unknown one.
bool isToolOption(std::string_view word) {
  const std::string_view name = word.substr(0, word.find('='));
  return std::any_of(subcommands().begin(), subcommands().end(), [name](const Subcommand* row) {
    return std::find(row->valueOptions.begin(), row->valueOptions.end(), name) !=
               row->valueOptions.end() ||
           std::find(row->flagOptions.begin(), row->flagOptions.end(), name) !=
               row->flagOptions.end();
  });
}

[[noreturn]] void refuse(std::string_view what, std::string_view text, std::string_view reason) {
  std::string message(what);
  message.append(": ").append(quotedExcerpt(text)).append(" ").append(reason);
  throw UsageError(message);
}

}  // namespace

// A digit after the dash makes the word an argument: "-5" and "-" give false, "-p" and "--p" give
// true.
bool ArgumentCursor::atOption() const {
  const std::string& word = peek();
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::optional<std::string> ArgumentCursor::takeOption(std::string_view option) {
  const std::string& word = peek();
  if (word == option) {
    ++next_;
    if (done()) {
      throw UsageError(std::string(option) + ": missing value");
    }
    // The next word is the value whatever it looks like, even with a leading dash.
    return take();
  }
  // Requiring '=' right after the name keeps a longer option with the same beginning from
  // matching. "option=" with nothing behind it yields an empty value.
  if (word.size() > option.size() && word.compare(0, option.size(), option) == 0 &&
      word[option.size()] == '=') {
    ++next_;
    return word.substr(option.size() + 1);
  }
  return std::nullopt;
}

bool ArgumentCursor::takeFlag(std::string_view flag) {
  if (peek() != flag) {
    return false;
  }
  ++next_;
  return true;
}

std::string ArgumentCursor::takePositional(std::string_view context, std::string_view what) {
  if (done()) {
    throw UsageError(std::string(context) + ": missing " + std::string(what));
  }
  return take();
}

void ArgumentCursor::refuseNext(std::string_view context) const {
  const std::string& word = peek();
  if (!atOption()) {
    throw UsageError((context.empty() ? "" : std::string(context) + ": ") + "unexpected argument " +
                     quotedExcerpt(word));
  }
  if (isToolOption(word)) {
    const std::string taker = !subcommand_.empty() ? std::string(subcommand_)
                              : !context.empty()   ? std::string(context)
                                                   : "commands that encode";
    throw UsageError(std::string(word.substr(0, word.find('='))) + " does not go with " + taker);
  }
  throw UsageError("unknown option " + quotedExcerpt(word));
}

std::int64_t parseInteger(std::string_view what, std::string_view text, std::int64_t lowest,
                          std::int64_t highest) {
  // from_chars takes no leading '+', which people write for speeds.
  std::string_view digits = text;
  // "+5" becomes "5", while "+-5" keeps its plus so that from_chars refuses it.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 64 bits counts as out of range even with text behind it. A smaller one
  // must fill the whole text first, so "300x" is not a whole number whatever the limits.
  const bool outOfRange = error == std::errc::result_out_of_range ||
                          (error == std::errc() && end == digits.data() + digits.size() &&
                           (value < lowest || value > highest));
  if (outOfRange) {
    refuse(what, text,
           "is out of range (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")");
  }
  if (error != std::errc() || end != digits.data() + digits.size()) {
    refuse(what, text, "is not a whole number");
  }
  return value;
}

}  // namespace pelcop::tool
