/*
 * Checks the pinned clock against a fake one that counts its reads and records its pauses. The
 * pinned clock must answer times from its setting alone, while pauses and waits go through to the
 * clock it wraps.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace jk {
namespace {

TEST(PinnedClockTest, AnswersThePinnedMinuteAndPausesWithTheClockItWraps) {
  FakeClock live;
  auto pinned = PinnedClock::pinnedBy(live, "12-22-2026 21:05");
  ASSERT_TRUE(pinned);
  EXPECT_EQ(pinned->dateText(), "12-22-2026");
  EXPECT_EQ(pinned->timeText(), "21:05");
  EXPECT_EQ(pinned->stamp(), "20261222-210500");
  EXPECT_EQ(logDateTimeOf(pinned->stamp()), "2026-12-22 21:05:00");
  // The texts came from the setting; the live clock was never asked.
  EXPECT_EQ(live.dateReads + live.timeReads, 0);
  pinned->pause(18);
  pinned->pause(91);
  EXPECT_EQ(live.pauses, (std::vector<int>{18, 91}));
  pinned->sleep(2);
  EXPECT_EQ(live.sleeps, std::vector<int>{2});
}

TEST(PinnedClockTest, ItsSecondsAreThePinnedMinutesApart) {
  FakeClock live;
  auto now = PinnedClock::pinnedBy(live, "12-22-2026 21:05");
  auto weekAgo = PinnedClock::pinnedBy(live, "12-15-2026 21:05");
  auto minuteLater = PinnedClock::pinnedBy(live, "12-22-2026 21:06");
  ASSERT_TRUE(now && weekAgo && minuteLater);
  // Differences are compared because mktime reads the minute in the host's time zone, so the
  // absolute seconds vary from host to host.
  EXPECT_EQ(now->epochSeconds() - weekAgo->epochSeconds(), 7 * 24 * 60 * 60);
  EXPECT_EQ(minuteLater->epochSeconds() - now->epochSeconds(), 60);
}

TEST(PinnedClockTest, ASettingOfAnotherShapeLeavesTheClockLive) {
  FakeClock live;
  // Among these are a setting cut short, one with seconds, one with a letter l in place of a digit
  // and one with a blank for the leading zero.
  for (const char* setting : {"", "12-22-2026", "12-22-2026T21:05", "12-22-2026 21:05:07",
                              "12/22/2026 21:05", "12-22-2026 2l:05", " 1-22-2026 21:05"})
    EXPECT_FALSE(PinnedClock::pinnedBy(live, std::string(setting))) << setting;
  EXPECT_FALSE(PinnedClock::pinnedBy(live, std::nullopt));
}

TEST(PinnedClockTest, TheLogShowsAStampWithDashesAndColons) {
  EXPECT_EQ(logDateTimeOf("20261223-043001"), "2026-12-23 04:30:01");
}

}  // namespace
}  // namespace jk
