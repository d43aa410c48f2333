#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace jk {

// The host's local date and time. Pauses only make sense for someone
// watching a terminal; a transcript run does not wait.
class PosixClock : public LocalTimeClock {
 public:
  // Sleeps for about the duration; it may return early when a signal came.
  using Sleep = std::function<void(std::chrono::nanoseconds)>;

  explicit PosixClock(bool waits, Sleep sleep = sleepUnlessInterrupted);

  void pause(int ticks) override;
  void sleep(int ticks) override;
  std::int64_t epochSeconds() override;

  // nanosleep, resumed after a signal unless the signal stops the run.
  static void sleepUnlessInterrupted(std::chrono::nanoseconds duration);

 private:
  std::tm localTime() override;

  bool waits_;
  Sleep sleep_;
};

}  // namespace jk
