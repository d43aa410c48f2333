#include "platform/posix/host_clock.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace jk {

namespace {

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

HostClock::HostClock(const Environment& environment, bool waits) : waits_(waits) {
  // Tests pin the clock as "MM-DD-YYYY HH:MM" to compare bulletins byte for byte.
  if (auto fixed = environment.get("JKSYSOP_FIXED_CLOCK");
      fixed && fixed->size() == 16 && (*fixed)[10] == ' ') {
    fixedDate_ = fixed->substr(0, 10);
    fixedTime_ = fixed->substr(11, 5);
  }
}

std::string HostClock::dateText() {
  if (fixedDate_) return *fixedDate_;
  std::tm t = localNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return text;
}

std::string HostClock::timeText() {
  if (fixedTime_) return *fixedTime_;
  std::tm t = localNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
  return text;
}

void HostClock::pause(int ticks) {
  if (!waits_ || ticks <= 0) return;
  double seconds = ticks / kTicksPerSecond;
  timespec left{static_cast<std::time_t>(seconds),
                static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::string HostClock::stamp() {
  char text[32];
  if (fixedDate_ && fixedTime_) {
    const std::string& d = *fixedDate_;
    const std::string& t = *fixedTime_;
    std::snprintf(text, sizeof text, "%s%s%s-%s%s00", d.substr(6, 4).c_str(),
                  d.substr(0, 2).c_str(), d.substr(3, 2).c_str(), t.substr(0, 2).c_str(),
                  t.substr(3, 2).c_str());
    return text;
  }
  std::tm t = localNow();
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace jk
