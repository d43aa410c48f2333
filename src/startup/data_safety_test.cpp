// The door's Game files against what real nights bring: a second run, the
// door writing meanwhile, a renumbering cut short, a failed scoreboard.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "console/error_handler.h"
#include "database/database_scan.h"
#include "database/game_file_fixture.h"
#include "database/program_state.h"
#include "maintenance/purge.h"
#include "platform/fake/fake_platform.h"
#include "platform/interruption.h"
#include "startup/change_list.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

// The -v list as it is printed, a line each.
std::string doneText(const RunChanges& changes) {
  // changesDone gives its lines without line ends, so each gets one here; the tests can then
  // compare a whole run as one text.
  std::string text;
  for (const std::string& line : changesDone(changes)) text += line + "\n";
  return text;
}

// Names no game of the fixture, so an Index that was rebuilt can't be mistaken for this one.
const std::string kOldIndex = " 1 \r\n\"old\",\"index\",\"PL1\",\" 1\"\r\n";

// The door most tests start from: games 1, 2 and 4, with number 3 free. Only game 2, whose third
// value is "4", is finished, so a full run deletes it and gives its number to game 4. GoogleTest
// builds a new fixture for each test, so changes to these files don't reach the next one.
struct DataSafetyTest : ::testing::Test {
  FakePlatform fake;

  DataSafetyTest() {
    fake.files.add("JUMPKING.CFG", configFileBytes());
    fake.files.add("JUMPKING.NDX", kOldIndex);
    fake.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "1", "3"));
    fake.files.add("JUMPKING.002", gameFileBytes("Cy", "Di", "4", "40"));
    fake.files.add("JUMPKING.004", gameFileBytes("Ed", "Flo", "2", "7"));
  }
};

TEST_F(DataSafetyTest, ASecondRunEndsWith70BeforeItReadsAnything) {
  fake.files.lockedByAnotherRun = true;
  fake.files.add("JUMPKING.CFG", "too short\r\n");  // a read would end with 62
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 70);
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_FALSE(result.errors.empty());
  EXPECT_NE(result.errors[0].reason.find("another jksysop run holds the door"), std::string::npos);
  EXPECT_NE(fake.screen.printed.find("Write-Protect tab is on your disk!"), std::string::npos);
  EXPECT_EQ(fake.screen.printed.find("Searching"), std::string::npos);
  // Game 2 is finished and would be deleted by a run that got the lock, so its unchanged bytes
  // show that the purge never came.
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), gameFileBytes("Cy", "Di", "4", "40"));
  EXPECT_TRUE(fake.clock.sleeps.empty());  // no wait without --wait
}

TEST_F(DataSafetyTest, AWaitingRunGoesAheadOnceTheOtherLetsGo) {
  fake.files.lockedByAnotherRun = true;
  // The hook runs after a sleep has been recorded, so the other run lets go after the third one.
  // The next try gets the lock, which leaves exactly three sleeps in the list.
  fake.clock.afterSleep = [this] {
    if (fake.clock.sleeps.size() == 3) fake.files.lockedByAnotherRun = false;
  };
  RunOptions options;
  options.lockWaitSeconds = 2;
  RunResult result = run(fake.platform, options);
  EXPECT_EQ(result.exitStatus, 0);
  // The lock is still held after run has returned.
  EXPECT_TRUE(fake.files.locked());
  EXPECT_EQ(fake.clock.sleeps, (std::vector<int>{2, 2, 2}));
  EXPECT_FALSE(fake.files.exists("JUMPKING.004"));
}

TEST_F(DataSafetyTest, AWaitThatRunsOutEndsWith70BeforeAnythingIsRead) {
  fake.files.lockedByAnotherRun = true;
  fake.files.add("JUMPKING.CFG", "too short\r\n");
  RunOptions options;
  // Two seconds allow 18 sleeps of 2 ticks, 36 ticks in all; the lock is never let go here, so the
  // whole wait is used up.
  options.lockWaitSeconds = 2;
  RunResult result = run(fake.platform, options);
  EXPECT_EQ(result.exitStatus, 70);
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors[0].reason,
            "another jksysop run holds the door directory after a wait of 2 seconds");
  // Two seconds of the clock's ticks, tried after each wait.
  EXPECT_EQ(fake.clock.sleeps, std::vector<int>(18, 2));
  EXPECT_FALSE(result.summary.scanned);
}

TEST_F(DataSafetyTest, ASignalEndsTheWaitAtOnce) {
  fake.files.lockedByAnotherRun = true;
  // The type a signal handler may write to; the hook below sets it in the handler's place, during
  // the first sleep.
  volatile std::sig_atomic_t signal = 0;
  fake.clock.afterSleep = [&signal] { signal = 15; };
  InterruptibleClock clock(fake.clock, signal);
  // Built from the same fakes except for the clock, which is the wrapper that watches the signal
  // flag.
  Platform platform{fake.faults, fake.screen, clock, fake.speaker, fake.commands, fake.environment};
  RunOptions options;
  // Far more than one sleep, so the single sleep counted below can only come from the signal and
  // not from the wait running out.
  options.lockWaitSeconds = 300;
  RunResult result = run(platform, options);
  EXPECT_EQ(result.signal, 15);
  // The shell's convention for a program ended by a signal: 128 plus its number, here 143.
  EXPECT_EQ(result.exitStatus, 128 + 15);
  EXPECT_EQ(fake.clock.sleeps.size(), 1u);
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), gameFileBytes("Cy", "Di", "4", "40"));
}

// Games 2 and 3 are finished; their files are as old as each case says.
TEST_F(DataSafetyTest, AMinimumAgeKeepsAGameFinishedLatelyAsAnyGame) {
  constexpr std::int64_t kDay = 24 * 60 * 60;
  // Ages are in seconds and are taken off the fake clock's present time, so a negative age puts
  // the file's time in the future.
  struct Case {
    int minimumAgeDays;
    std::int64_t game2Age, game3Age;
    std::string index;
  };
  // The Index when both finished games are gone: game 1 keeps its number and game 4 becomes game
  // 2.
  const std::string both =
      " 2 \r\n\"Ann\",\"Bob\",\"PL1\",\" 3\"\r\n\"Ed\",\"Flo\",\"PL2\",\" 7\"\r\n";
  // The limit itself counts as old enough: with 7 days asked for, a file of exactly 7 days goes
  // and one a second younger stays. In that third row game 2 is kept, so game 4 moves down only to
  // number 3. In the last row both finished games stay and nothing is renumbered.
  const Case cases[] = {
      {0, 0, 0, both},  // off: every finished game goes
      {7, 8 * kDay, 7 * kDay, both},
      {7, 7 * kDay - 1, 30 * kDay,
       " 3 \r\n\"Ann\",\"Bob\",\"PL1\",\" 3\"\r\n\"Cy\",\"Di\",\"***\",\" 40\"\r\n"
       "\"Ed\",\"Flo\",\"PL2\",\" 7\"\r\n"},
      {1, 0, -kDay,  // written just now, and a clock behind the file's time
       " 4 \r\n\"Ann\",\"Bob\",\"PL1\",\" 3\"\r\n\"Cy\",\"Di\",\"***\",\" 40\"\r\n"
       "\"Gus\",\"Hal\",\"***\",\" 9\"\r\n\"Ed\",\"Flo\",\"PL2\",\" 7\"\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh door for each case, since a run deletes and renames the files the next case needs.
    FakePlatform door;
    door.files.add("JUMPKING.CFG", configFileBytes());
    door.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "1", "3"));
    door.files.add("JUMPKING.002", gameFileBytes("Cy", "Di", "4", "40"));
    door.files.add("JUMPKING.003", gameFileBytes("Gus", "Hal", "4", "9"));
    door.files.add("JUMPKING.004", gameFileBytes("Ed", "Flo", "2", "7"));
    door.files.file("JUMPKING.002").modifiedSeconds = door.clock.epoch - c.game2Age;
    door.files.file("JUMPKING.003").modifiedSeconds = door.clock.epoch - c.game3Age;
    RunOptions options;
    options.minimumAgeDays = c.minimumAgeDays;
    RunResult result = run(door.platform, options);
    const std::string label = "min age " + std::to_string(c.minimumAgeDays) + ", ages " +
                              std::to_string(c.game2Age) + " " + std::to_string(c.game3Age);
    EXPECT_EQ(result.exitStatus, 0) << label;
    EXPECT_EQ(door.files.contents("JUMPKING.NDX"), c.index) << label;
    // A kept finished game is in the bulletins as in the Index.
    EXPECT_EQ(door.files.contents("BLT5.TXT").find("Cy ") != std::string::npos,
              c.index.find("Cy") != std::string::npos)
        << label;
  }
}

TEST_F(DataSafetyTest, ARunHoldsTheLockFromItsStart) {
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(fake.files.locked());
  EXPECT_FALSE(fake.files.exists("JUMPKING.004"));  // renumbered as game 2
}

// Scan and purge are called directly, not through run, so that the file can change between the
// two.
TEST_F(DataSafetyTest, AFinishedGameTheDoorRewroteSinceTheScanIsNotDeleted) {
  ProgramState state(fake.platform);
  // No Config file is read on this path, so the highest game number has to be set by hand.
  state.configuration.maximumGames = 9;
  ASSERT_TRUE(scanDatabase(state));
  // A caller starts a new game under the finished game's number.
  const std::string newGame = gameFileBytes("Gil", "Hal", "1", "0");
  fake.files.add("JUMPKING.002", newGame);
  try {
    purgeAndRenumber(state);
    // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
    ADD_FAILURE() << "game 4 cannot take number 2 from the new game";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 58);
  }
  // Neither game may be lost: the new one is not overwritten, and game 4 keeps its old number when
  // the renaming is refused.
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), newGame);
  EXPECT_EQ(fake.files.contents("JUMPKING.004"), gameFileBytes("Ed", "Flo", "2", "7"));
}

TEST_F(DataSafetyTest, AGameUnderTwoNumbersKeepsOnlyTheFirst) {
  // A renumbering of game 4 to 3 cut short between its link and its unlink.
  fake.files.link("JUMPKING.004", "JUMPKING.003");
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 0);
  // Three steps lead here: the second name JUMPKING.004 is removed, the finished game 2 is
  // deleted, and JUMPKING.003 is renamed to the free number 2.
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), gameFileBytes("Ed", "Flo", "2", "7"));
  EXPECT_FALSE(fake.files.exists("JUMPKING.003"));
  EXPECT_FALSE(fake.files.exists("JUMPKING.004"));
  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"),
            " 2 \r\n\"Ann\",\"Bob\",\"PL1\",\" 3\"\r\n\"Ed\",\"Flo\",\"PL2\",\" 7\"\r\n");
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0],
            "warning: JUMPKING.004 was a second name of JUMPKING.003: removed (left by an "
            "interrupted renumbering)");
  // The line ends on both sides check that the message stands on a line of its own.
  EXPECT_NE(fake.screen.printed.find("\nJUMPKING.004 was a second name of JUMPKING.003: removed\n"),
            std::string::npos);
}

TEST_F(DataSafetyTest, AFailedScoreboardStillRebuildsTheIndexOnALineOfItsOwn) {
  // The bulletin's directory doesn't exist, so writing the scoreboard fails with error 76.
  fake.files.add("JUMPKING.CFG", configFileBytes("9", "NOWHERE\\BLT5.TXT"));
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 76);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"),
            " 2 \r\n\"Ann\",\"Bob\",\"PL1\",\" 3\"\r\n\"Ed\",\"Flo\",\"PL2\",\" 7\"\r\n");
  // One search text fixes the order on the screen: the broken-off line of dots is ended, the Index
  // is rebuilt, and only then does the error screen appear.
  EXPECT_NE(fake.screen.printed.find(" .\nCreating new index file ..\n<clear>Oops!  Error  76 "),
            std::string::npos)
      << fake.screen.printed;
  ASSERT_FALSE(result.summary.changes.empty());
  // The Index being last in the record shows that it was written after the purge's changes.
  EXPECT_EQ(result.summary.changes.back().kind, RunChange::Kind::kIndexWritten);
}

TEST_F(DataSafetyTest, WhenTheRebuildFailsTooTheOldIndexStaysAndBothErrorsAreReported) {
  fake.files.add("JUMPKING.CFG", configFileBytes("9", "NOWHERE\\BLT5.TXT"));
  // Makes the rebuild fail as well, with an error of its own (75), after the scoreboard's 76.
  fake.files.file("JUMPKING.NDX").readOnly = true;
  RunResult result = run(fake.platform, "");
  // The first error decides the exit status; the rebuild's error is only added to the list.
  EXPECT_EQ(result.exitStatus, 76);
  ASSERT_EQ(result.errors.size(), 2u);
  EXPECT_EQ(result.errors[0].number, 76);
  EXPECT_EQ(result.errors[1].number, 75);
  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"), kOldIndex);
  // Both failures happen around file writing, so this checks that neither leaves a file open.
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(DataSafetyTest, TheSummaryRecordsEveryChangeInTheOrderMade) {
  RunResult result = run(fake.platform, "");
  EXPECT_TRUE(result.summary.scanned);
  // The finished game counts as found but not as in play, hence 3 and 2.
  EXPECT_EQ(result.summary.gamesFound, 3u);
  EXPECT_EQ(result.summary.inPlay, 2u);
  // The deletion must come before the renaming, because game 4 can take number 2 only once that
  // name is free. The Index comes last.
  EXPECT_EQ(doneText(result.summary.changes),
            "deleted JUMPKING.002 (Cy and Di)\n"
            "renamed JUMPKING.004 to JUMPKING.002\n"
            "wrote the bulletin BLT5.TXT\n"
            "wrote the bulletin BLT5.ANS\n"
            "wrote the Index file JUMPKING.NDX\n");
}

TEST(DoorFilesAsBulletinsTest, TheRefusalShowsTheBadFileNameHintAndTheIndexIsStillRebuilt) {
  FakePlatform door;
  // Names a Game file as the plain bulletin, which a run must refuse or it would write the
  // scoreboard over the game.
  door.files.add("JUMPKING.CFG", configFileBytes("5", "JUMPKING.001"));
  // The lambda is called on the spot to add eight rows of eight zeros, so the game's text can stay
  // const.
  const std::string game = "Ann\r\nBob\r\n1,0,0,0,7\r\nl4\r\nl5\r\nITEM\r\n" + [] {
    std::string rows;
    for (int r = 0; r < 8; ++r) rows += "0,0,0,0,0,0,0,0\r\n";
    return rows;
  }();
  door.files.add("JUMPKING.001", game);
  door.files.add("JUMPKING.NDX", "old index");
  RunResult result = run(door.platform, "");
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_EQ(door.files.contents("JUMPKING.001"), game);
  EXPECT_NE(door.screen.printed.find("Enter the correct name for your .CFG file!"),
            std::string::npos);
  // The Game files are as the Index now says: it was rebuilt before the
  // error ending.
  EXPECT_EQ(door.files.contents("JUMPKING.NDX"), " 1 \r\n\"Ann\",\"Bob\",\"PL1\",\" 7\"\r\n");
}

}  // namespace
}  // namespace jk
