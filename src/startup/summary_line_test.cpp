#include "startup/summary_line.h"

#include <gtest/gtest.h>

namespace jk {
namespace {

constexpr const char* kWhen = "2026-12-23 04:30:01";

RunResult complete() {
  RunResult result;
  result.summary.scanned = true;
  result.summary.gamesFound = 7;
  result.summary.finishedDeleted = 2;
  result.summary.renumbered = 3;
  result.summary.inPlay = 5;
  result.summary.bulletinsWritten = {"BLT5.TXT", "BLT5.ANS"};
  result.summary.indexWritten = true;
  return result;
}

RunResult endedBy(RunResult result, int number) {
  result.exitStatus = number;
  result.errors.push_back(RunTimeError{number, "writing", "BLT5.ANS", "No space left on device"});
  return result;
}

TEST(SummaryLineTest, TellsWhatTheRunDid) {
  EXPECT_EQ(summaryLine(complete(), kWhen),
            "2026-12-23 04:30:01 jksysop: 7 games found, 2 finished deleted, 3 renumbered, 5 in "
            "play; bulletins BLT5.TXT and BLT5.ANS written; index written");

  RunResult noGames;
  noGames.summary.scanned = true;
  EXPECT_EQ(summaryLine(noGames, kWhen),
            "2026-12-23 04:30:01 jksysop: 0 games found; nothing changed");

  // Every count is told after a complete run, 0 and 1 included.
  RunResult one = complete();
  one.summary.gamesFound = 1;
  one.summary.finishedDeleted = 0;
  one.summary.renumbered = 0;
  one.summary.inPlay = 1;
  one.summary.bulletinsWritten = {"A", "B", "C"};
  EXPECT_EQ(summaryLine(one, kWhen),
            "2026-12-23 04:30:01 jksysop: 1 game found, 0 finished deleted, 0 renumbered, 1 in "
            "play; bulletins A, B and C written; index written");

  // A dry run says so first: nothing it tells was done.
  RunResult dry = complete();
  dry.dryRunPlan = {"Dry run: nothing was changed. A real run would have:"};
  EXPECT_EQ(summaryLine(dry, kWhen),
            "2026-12-23 04:30:01 jksysop: dry run, nothing changed: 7 games found, 2 finished "
            "deleted, 3 renumbered, 5 in play; bulletins BLT5.TXT and BLT5.ANS written; index "
            "written");
}

TEST(SummaryLineTest, AfterAnErrorTellsWhatWasDoneBeforeIt) {
  RunResult oneBulletin = complete();
  oneBulletin.summary.bulletinsWritten = {"BLT5.TXT"};
  oneBulletin.summary.indexWritten = false;
  EXPECT_EQ(summaryLine(endedBy(oneBulletin, 61), kWhen),
            "2026-12-23 04:30:01 jksysop: 7 games found, 2 finished deleted, 3 renumbered, 5 in "
            "play; bulletin BLT5.TXT written; ended by error 61 (disk full)");

  // Ended in the purge: the steps not reached are not told as done nothing.
  RunResult purge = complete();
  purge.summary = RunSummary{};
  purge.summary.scanned = true;
  purge.summary.gamesFound = 7;
  purge.summary.finishedDeleted = 1;
  EXPECT_EQ(summaryLine(endedBy(purge, 75), kWhen),
            "2026-12-23 04:30:01 jksysop: 7 games found, 1 finished deleted; ended by error 75 "
            "(access denied)");

  // An error after the first one (the Index after a failed bulletin, or one
  // on the error screen) follows it.
  RunResult two = endedBy(oneBulletin, 61);
  two.errors.push_back(RunTimeError{57, "", "", ""});
  EXPECT_EQ(summaryLine(two, kWhen),
            "2026-12-23 04:30:01 jksysop: 7 games found, 2 finished deleted, 3 renumbered, 5 in "
            "play; bulletin BLT5.TXT written; ended by error 61 (disk full), then error 57 (I/O "
            "error)");

  RunResult noGames;
  noGames.summary.scanned = true;
  EXPECT_EQ(summaryLine(endedBy(noGames, 51), kWhen),
            "2026-12-23 04:30:01 jksysop: 0 games found; ended by error 51 (error)");
}

}  // namespace
}  // namespace jk
