#include "platform/posix/host_clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/interruption.h"

namespace jk {

namespace {

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

HostClock::HostClock(bool waits, Sleep sleep) : waits_(waits), sleep_(std::move(sleep)) {}

std::string HostClock::dateText() {
  std::tm t = localNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return text;
}

std::string HostClock::timeText() {
  std::tm t = localNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
  return text;
}

void HostClock::pause(int ticks) {
  if (waits_) sleep(ticks);
}

void HostClock::sleep(int ticks) {
  if (ticks <= 0) return;
  std::chrono::duration<double> seconds(ticks / kTicksPerSecond);
  sleep_(std::chrono::duration_cast<std::chrono::nanoseconds>(seconds));
}

void HostClock::sleepUnlessInterrupted(std::chrono::nanoseconds duration) {
  auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec left{static_cast<std::time_t>(whole.count()),
                static_cast<long>((duration - whole).count())};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && gInterruptingSignal == 0) {
  }
}

std::string HostClock::stamp() {
  std::tm t = localNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::int64_t HostClock::epochSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace jk
