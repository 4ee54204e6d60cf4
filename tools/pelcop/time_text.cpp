/*
 * Turns a wall-clock time point into text in the machine's local time zone. The public functions
 * share one path: the time is split into calendar parts and milliseconds, strftime writes the
 * whole seconds, and the fraction is appended afterwards because standard strftime has no field
 * for it. Where an offset from UTC is wanted, it goes last, behind the fraction.
 */
#include "tools/pelcop/time_text.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace pelcop::tool {
namespace {

struct LocalTime {
  std::tm parts{};
  long milliseconds = 0;
};

LocalTime localTime(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = time.time_since_epoch();
  // Rounding down, not towards zero, keeps the fraction between 0 and 999 even before the epoch:
  // -0.25 s becomes second -1 plus 750 ms.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  LocalTime local;
  local.milliseconds = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  localtime_r(&whole, &local.parts);
  return local;
}

std::string formatted(const char* format, const std::tm& parts) {
  std::array<char, 64> text{};
  // strftime returns 0 when the text does not fit, which gives an empty string; the formats used
  // here stay far below 64 characters.
  const std::size_t length = std::strftime(text.data(), text.size(), format, &parts);
  return {text.data(), length};
}

std::string withMilliseconds(const std::string& text, long milliseconds) {
  std::array<char, 8> fraction{};
  std::snprintf(fraction.data(), fraction.size(), ".%03ld", milliseconds);
  return text + fraction.data();
}

}  // namespace

std::string isoLocalTime(std::chrono::system_clock::time_point time) {
  const LocalTime local = localTime(time);
  // strftime gives the offset as +0100; the extended form puts a colon in it.
  std::string offset = formatted("%z", local.parts);
  // "+0100" becomes "+01:00"; an offset of another length, such as an empty one when no zone is
  // known, is left as it is.
  if (offset.size() == 5) {
    offset.insert(3, ":");
  }
  return withMilliseconds(formatted("%Y-%m-%dT%H:%M:%S", local.parts), local.milliseconds) + offset;
}

std::string localTimeOfDay(std::chrono::system_clock::time_point time) {
  const LocalTime local = localTime(time);
  return withMilliseconds(formatted("%H:%M:%S", local.parts), local.milliseconds);
}

std::string localDateAndTime(std::chrono::system_clock::time_point time) {
  const LocalTime local = localTime(time);
  return withMilliseconds(formatted("%Y-%m-%d %H:%M:%S", local.parts), local.milliseconds) +
         formatted(" %z", local.parts);
}

}  // namespace pelcop::tool
