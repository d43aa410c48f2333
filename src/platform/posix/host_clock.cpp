/*
 * Takes the time from the system clock and turns ticks into sleeps, which go through the sleep
 * function given to the constructor.
 */
#include "platform/posix/host_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/interruption.h"

namespace jk {

HostClock::HostClock(bool waits, Sleep sleep) : waits_(waits), sleep_(std::move(sleep)) {}

std::tm HostClock::localTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void HostClock::pause(int ticks) {
  if (waits_) sleep(ticks);
}

void HostClock::sleep(int ticks) {
  // Zero and negative counts return at once.
  if (ticks <= 0) return;
  std::chrono::duration<double> seconds(ticks / kTicksPerSecond);
  sleep_(std::chrono::duration_cast<std::chrono::nanoseconds>(seconds));
}

void HostClock::sleepUnlessInterrupted(std::chrono::nanoseconds duration) {
  auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  // nanosleep wants less than a second in the second field: 1.5 s becomes 1 and 500000000.
  timespec left{static_cast<std::time_t>(whole.count()),
                static_cast<long>((duration - whole).count())};
  // nanosleep stores the remaining time in left, so an unrelated signal resumes the wait; one
  // recorded in gInterruptingSignal ends it.
  while (nanosleep(&left, &left) != 0 && errno == EINTR && gInterruptingSignal == 0) {
  }
}

std::int64_t HostClock::epochSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace jk
