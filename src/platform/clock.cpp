#include "platform/clock.h"

#include <cstdio>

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
  std::tm local = localTime();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace jk
