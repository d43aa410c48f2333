/*
 * Turns ticks into host sleeps and reads the host's time. A pause goes through sleep only when the
 * clock waits, while a direct sleep always does.
 */
#include "platform/posix/posix_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/interruption.h"

namespace jk {

PosixClock::PosixClock(bool waits, Sleep sleep) : waits_(waits), sleep_(std::move(sleep)) {}

std::tm PosixClock::localTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void PosixClock::pause(int ticks) {
  if (waits_) sleep(ticks);
}

void PosixClock::sleep(int ticks) {
  if (ticks <= 0) return;
  std::chrono::duration<double> seconds(ticks / kTicksPerSecond);
  sleep_(std::chrono::duration_cast<std::chrono::nanoseconds>(seconds));
}

void PosixClock::sleepUnlessInterrupted(std::chrono::nanoseconds duration) {
  auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  // nanosleep wants less than a whole second in its second field: 2.5 s becomes 2 and 500000000.
  timespec left{static_cast<std::time_t>(whole.count()),
                static_cast<long>((duration - whole).count())};
  // The time left is written back into left, so resuming does not start the full wait again.
  while (nanosleep(&left, &left) != 0 && errno == EINTR && gInterruptingSignal == 0) {
  }
}

std::int64_t PosixClock::epochSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace jk
