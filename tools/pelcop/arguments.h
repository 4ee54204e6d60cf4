#ifndef PELCOP_TOOLS_PELCOP_ARGUMENTS_H
#define PELCOP_TOOLS_PELCOP_ARGUMENTS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelcop::tool {

// Walks a subcommand's arguments. Options take their value as the next word or after '='.
class ArgumentCursor {
 public:
  // `subcommand` names the subcommand in messages; empty for encoding by command name.
  ArgumentCursor(std::string_view subcommand, std::vector<std::string> words)
      : subcommand_(subcommand), words_(std::move(words)) {}

  bool done() const noexcept { return next_ == words_.size(); }
  const std::string& peek() const { return words_[next_]; }
  std::string take() { return words_[next_++]; }

  // True when the next word is an option: "-x" or "--x", but neither "-" nor a negative number.
  bool atOption() const;

  // When the next word is `option` or `option=VALUE`, consumes it and returns the value.
  std::optional<std::string> takeOption(std::string_view option);
  // When the next word is `flag`, consumes it.
  bool takeFlag(std::string_view flag);

  // The next word, or a UsageError "`context`: missing `what`".
  std::string takePositional(std::string_view context, std::string_view what);

  // Throws the UsageError for the next word: an option this subcommand does not take, or an
  // argument it does not expect, after `context` (such as the command it follows) if any.
  [[noreturn]] void refuseNext(std::string_view context = {}) const;

 private:
  std::string_view subcommand_;
  std::vector<std::string> words_;
  std::size_t next_ = 0;
};

// Reads a decimal integer, optionally signed, that must lie from `lowest` to `highest`. Throws
// UsageError naming `what` for anything else.
std::int64_t parseInteger(std::string_view what, std::string_view text, std::int64_t lowest,
                          std::int64_t highest);

}  // namespace pelcop::tool

#endif
