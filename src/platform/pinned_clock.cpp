/*
 * Answers date and time from a fixed "MM-DD-YYYY HH:MM" text by cutting it at fixed positions.
 * pinnedBy tests the length before it makes a clock, which keeps the later substr calls in range.
 */
#include "platform/pinned_clock.h"

#include <ctime>

namespace jk {

std::optional<PinnedClock> PinnedClock::pinnedBy(Clock& clock,
                                                 const std::optional<std::string>& setting) {
  if (!setting || setting->size() != 16 || (*setting)[10] != ' ') return std::nullopt;
  return PinnedClock(clock, setting->substr(0, 10), setting->substr(11, 5));
}

// "12-23-2026 04:30" gives "20261223-043000"; the seconds are always 00.
std::string PinnedClock::stamp() {
  return date_.substr(6, 4) + date_.substr(0, 2) + date_.substr(3, 2) + "-" + time_.substr(0, 2) +
         time_.substr(3, 2) + "00";
}

std::int64_t PinnedClock::epochSeconds() {
  std::tm local{};
  local.tm_year = std::stoi(date_.substr(6, 4)) - 1900;
  local.tm_mon = std::stoi(date_.substr(0, 2)) - 1;
  local.tm_mday = std::stoi(date_.substr(3, 2));
  local.tm_hour = std::stoi(time_.substr(0, 2));
  local.tm_min = std::stoi(time_.substr(3, 2));
  // Negative, so that mktime works out itself whether daylight saving time applies.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

std::string logDateTimeOf(const std::string& stamp) {
  // A text of another length is handed back as it is.
  if (stamp.size() != 15) return stamp;
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

}  // namespace jk
