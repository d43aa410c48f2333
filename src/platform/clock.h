#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace jk {

// The PC clock ticks 18.2 times a second; pauses are counted in its ticks.
constexpr double kTicksPerSecond = 18.2;
constexpr int kOneSecondTicks = 18;
constexpr int kErrorPauseTicks = 91;
constexpr int kTypingPauseTicks = 1;

// DOS date and time, and pauses.
class Clock {
 public:
  virtual ~Clock() = default;

  // MM-DD-YYYY, local time, read fresh at each call.
  virtual std::string dateText() = 0;
  // HH:MM on the 24-hour clock, local time, read fresh at each call.
  virtual std::string timeText() = 0;
  // A pause of the screens: skipped where nobody watches them.
  virtual void pause(int ticks) = 0;
  // A wait that the run needs whoever watches (another run's lock); it ends
  // early when a signal stops the run.
  virtual void sleep(int ticks) = 0;
  // YYYYMMDD-HHMMSS, local time, for names that sort by when they were made.
  virtual std::string stamp() = 0;
  // Seconds since 1970-01-01 00:00 UTC, as a file's age is measured.
  virtual std::int64_t epochSeconds() = 0;
};

// A clock of a local time: its texts are made from std::tm, the same way for
// every clock.
class LocalTimeClock : public Clock {
 public:
  std::string dateText() override;
  std::string timeText() override;
  std::string stamp() override;

 protected:
  // The local time now (or the minute a clock is pinned to).
  virtual std::tm localTime() = 0;
};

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
  std::int64_t epochSeconds() override {
    std::tm local = minute_;
    return static_cast<std::int64_t>(std::mktime(&local));
  }

 private:
  PinnedClock(Clock& clock, const std::tm& minute) : clock_(&clock), minute_(minute) {}
  std::tm localTime() override { return minute_; }

  Clock* clock_;
  std::tm minute_;
};

// A clock's stamp (YYYYMMDD-HHMMSS) as the log shows it, "2026-12-23 04:30:01".
std::string logDateTimeOf(const std::string& stamp);

}  // namespace jk
