/*
 * Turns local time into the program's date, time and stamp texts, and reads the setting that pins
 * a clock to one minute. The text methods share localTime(), which a derived clock supplies, so a
 * live and a pinned clock format alike.
 */
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace jk {

std::string LocalTimeClock::dateText() {
  std::tm local = localTime();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

std::string LocalTimeClock::timeText() {
  std::tm local = localTime();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

std::string LocalTimeClock::stamp() {
  // Read once, so that the date and the time in one stamp belong to the same moment.
  std::tm local = localTime();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::optional<PinnedClock> PinnedClock::pinnedBy(Clock& clock,
                                                 const std::optional<std::string>& setting) {
  constexpr std::string_view kShape = "00-00-0000 00:00";  // 0: a digit
  auto fits = [](char shape, char c) { return shape == '0' ? c >= '0' && c <= '9' : c == shape; };
  // The lengths must match as well, so a setting with seconds added is refused. Past this check,
  // stoi meets digits only.
  if (!setting || !std::ranges::equal(kShape, *setting, fits)) return std::nullopt;
  auto field = [&setting](std::size_t at, std::size_t size) {
    return std::stoi(setting->substr(at, size));
  };
  std::tm minute{};
  // std::tm counts months from 0 and years from 1900: "12-22-2026" gives 11 and 126.
  minute.tm_mon = field(0, 2) - 1;
  minute.tm_mday = field(3, 2);
  minute.tm_year = field(6, 4) - 1900;
  minute.tm_hour = field(11, 2);
  minute.tm_min = field(14, 2);
  // A negative value leaves it to mktime to find out whether daylight saving time applies.
  minute.tm_isdst = -1;
  return PinnedClock(clock, minute);
}

std::string logDateTimeOf(const std::string& stamp) {
  // Eight digits, a dash and six digits make 15; a text of another length comes back as it is.
  if (stamp.size() != 15) return stamp;
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

}  // namespace jk
