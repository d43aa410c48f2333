#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace jk {

// A clock stopped at one minute, so that tests can compare bulletins and
// archive names byte for byte; pauses and waits are still the wrapped clock's.
class PinnedClock : public Clock {
 public:
  // setting: "MM-DD-YYYY HH:MM" (JKSYSOP_FIXED_CLOCK); nothing when it is not
  // of that shape, and the clock goes unpinned.
  static std::optional<PinnedClock> pinnedBy(Clock& clock,
                                             const std::optional<std::string>& setting);

  std::string dateText() override { return date_; }
  std::string timeText() override { return time_; }
  void pause(int ticks) override { clock_->pause(ticks); }
  void sleep(int ticks) override { clock_->sleep(ticks); }
  std::string stamp() override;
  // The pinned minute as local time.
  std::int64_t epochSeconds() override;

 private:
  PinnedClock(Clock& clock, std::string date, std::string time)
      : clock_(&clock), date_(std::move(date)), time_(std::move(time)) {}

  Clock* clock_;
  std::string date_;  // MM-DD-YYYY
  std::string time_;  // HH:MM
};

// A clock's stamp (YYYYMMDD-HHMMSS) as the log shows it, "2026-12-23 04:30:01".
std::string logDateTimeOf(const std::string& stamp);

}  // namespace jk
