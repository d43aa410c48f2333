#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace jk {

// A clock stopped at one minute, so that tests can compare bulletins and
// archive names byte for byte; pauses and waits are still the wrapped clock's.
class PinnedClock : public LocalTimeClock {
 public:
  // setting: "MM-DD-YYYY HH:MM" (JKSYSOP_FIXED_CLOCK); nothing when it is not
  // of that shape, and the clock goes unpinned.
  static std::optional<PinnedClock> pinnedBy(Clock& clock,
                                             const std::optional<std::string>& setting);

  void pause(int ticks) override { clock_->pause(ticks); }
  void sleep(int ticks) override { clock_->sleep(ticks); }
  // The pinned minute as local time.
  std::int64_t epochSeconds() override;

 private:
  PinnedClock(Clock& clock, const std::tm& minute) : clock_(&clock), minute_(minute) {}
  std::tm localTime() override { return minute_; }

  Clock* clock_;
  std::tm minute_;
};

// A clock's stamp (YYYYMMDD-HHMMSS) as the log shows it, "2026-12-23 04:30:01".
std::string logDateTimeOf(const std::string& stamp);

}  // namespace jk
