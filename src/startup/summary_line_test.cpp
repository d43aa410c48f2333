/*
 * Checks the log line, the quoting of its values and the sentence for a stopped run by building
 * RunResult values in memory and comparing the text made from them. Most cases start from one
 * complete run, which is then cut short, relabelled or given an error or a signal. The order of
 * the changes in that run therefore matters: keeping only its first entries stands for a run that
 * got just that far.
 */
#include "startup/summary_line.h"

#include <gtest/gtest.h>

namespace jk {
namespace {

// The time is passed in and not read from a clock, so whole lines can be compared character for
// character.
constexpr const char* kWhen = "2026-12-23 04:30:01";

RunChange change(RunChange::Kind kind, const std::string& file, bool whole = true) {
  RunChange c;
  c.kind = kind;
  c.file = file;
  c.whole = whole;
  return c;
}

// Seven games, two finished and deleted, three renumbered.
RunResult complete() {
  RunResult result;
  result.door = "/srv/bbs/doors/jumpking";
  result.summary.scanned = true;
  result.summary.gamesFound = 7;
  // Set by hand to agree with the changes below: 7 found less 2 deleted leaves 5 in play.
  result.summary.inPlay = 5;
  using K = RunChange::Kind;
  // The tests cut this list by position, so its order is part of the fixture: the first 5 entries
  // are the deletions and renames, the 6th is the first bulletin, and all 9 end with the Index.
  // The command run between the bulletins adds to no count, so the full list gives deleted=2,
  // renumbered=3 and bulletins=2.
  result.summary.changes = {
      change(K::kGameDeleted, "JUMPKING.002"),   change(K::kGameDeleted, "JUMPKING.005"),
      change(K::kGameRenamed, "JUMPKING.003"),   change(K::kGameRenamed, "JUMPKING.004"),
      change(K::kGameRenamed, "JUMPKING.006"),   change(K::kBulletinWritten, "BLT5.TXT"),
      change(K::kCommandRun, "C:\\COMMAND.COM"), change(K::kBulletinWritten, "BLT5.ANS"),
      change(K::kIndexWritten, "JUMPKING.NDX"),
  };
  return result;
}

// Takes the run by value and returns the altered copy, so a caller can derive several endings from
// one base. The number goes into both the exit status and the errors list, and an error pushed
// afterwards is a later one.
RunResult endedBy(RunResult result, int number, RunStage stage) {
  result.exitStatus = number;
  result.stage = stage;
  result.errors.push_back(RunTimeError{number, "writing", "BLT5.ANS", "No space left on device"});
  return result;
}

TEST(SummaryLineTest, GivesEveryCountAfterEachEnding) {
  EXPECT_EQ(summaryLine(complete(), kWhen),
            "2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=ok found=7 "
            "deleted=2 archived=0 renumbered=3 second_names=0 in_play=5 bulletins=2 "
            "index=written");

  RunResult noGames;
  noGames.door = "/home/sysop";
  // A survey that was made and found nothing is not an error: the result is no-games and every
  // count is still written as 0.
  noGames.summary.scanned = true;
  EXPECT_EQ(summaryLine(noGames, kWhen),
            "2026-12-23 04:30:01 jksysop: door=/home/sysop result=no-games found=0 deleted=0 "
            "archived=0 renumbered=0 second_names=0 in_play=0 bulletins=0 index=unchanged");

  // An archive run's games were moved, not deleted; a second name removed.
  RunResult archived = complete();
  for (RunChange& c : archived.summary.changes)
    if (c.kind == RunChange::Kind::kGameDeleted) c.kind = RunChange::Kind::kGameArchived;
  archived.summary.changes.push_back(change(RunChange::Kind::kSecondNameRemoved, "JUMPKING.008"));
  // The blanks at both ends of the text make it match whole fields: without the last one,
  // in_play=50 would pass too.
  EXPECT_NE(summaryLine(archived, kWhen)
                .find(" deleted=0 archived=2 renumbered=3 second_names=1 in_play=5 "),
            std::string::npos);

  // A dry run says so in its result, whatever it found.
  RunResult dry = complete();
  dry.dryRun = true;
  EXPECT_NE(summaryLine(dry, kWhen).find(" result=dry-run found=7 "), std::string::npos);
  // An error does not replace dry-run as the result; its number, reason and step are put between
  // the result and the counts.
  RunResult dryError = endedBy(dry, 76, RunStage::kScoreboard);
  EXPECT_NE(
      summaryLine(dryError, kWhen)
          .find(" result=dry-run error=76 reason=\"path not found\" step=scoreboard found=7 "),
      std::string::npos)
      << summaryLine(dryError, kWhen);
}

TEST(SummaryLineTest, NamesTheErrorOrSignalAndTheStepItStruckIn) {
  // Ended before the survey: nothing found, nothing done, every count 0.
  RunResult early;
  early.door = "/srv/door";
  EXPECT_EQ(summaryLine(endedBy(early, 52, RunStage::kConfiguration), kWhen),
            "2026-12-23 04:30:01 jksysop: door=/srv/door result=error error=52 "
            "reason=\"file not found\" step=config found=0 deleted=0 archived=0 renumbered=0 "
            "second_names=0 in_play=0 bulletins=0 index=unchanged");

  // A bulletin cut short does not count; the Index rebuilt after it does. An
  // error after the first one (the rebuild's, or one on the error screen)
  // follows at the end.
  RunResult partial = complete();
  // Keeps the two deletions, the three renames and BLT5.TXT, which is then marked as not whole:
  // bulletins=0 although an entry for it is there.
  partial.summary.changes.resize(6);
  partial.summary.changes.back().whole = false;
  partial.summary.changes.push_back(change(RunChange::Kind::kIndexWritten, "JUMPKING.NDX"));
  partial = endedBy(partial, 61, RunStage::kScoreboard);
  // Must come after endedBy, since the order of the errors decides their place: 61 is reported as
  // error= with its reason and step, 57 only as later_errors=57.
  partial.errors.push_back(RunTimeError{57, "", "", ""});
  EXPECT_EQ(summaryLine(partial, kWhen),
            "2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=error error=61 "
            "reason=\"disk full\" step=scoreboard found=7 deleted=2 archived=0 renumbered=3 "
            "second_names=0 in_play=5 bulletins=0 index=written later_errors=57");

  RunResult stopped = complete();
  // Five entries end just after the last rename, so neither a bulletin nor the Index is counted.
  // With a signal and no error the line has signal=TERM for 15, and no error or reason field.
  stopped.summary.changes.resize(5);
  stopped.signal = 15;
  stopped.stage = RunStage::kScoreboard;
  EXPECT_EQ(summaryLine(stopped, kWhen),
            "2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=interrupted "
            "step=scoreboard signal=TERM found=7 deleted=2 archived=0 renumbered=3 "
            "second_names=0 in_play=5 bulletins=0 index=unchanged");

  // A number without a name of its own; the names of the lock's and the
  // memory's errors.
  EXPECT_NE(summaryLine(endedBy(early, 70, RunStage::kLock), kWhen)
                .find(" error=70 reason=write-protected step=lock "),
            std::string::npos);
  EXPECT_STREQ(errorName(7), "out of memory");
  EXPECT_STREQ(errorName(51), "internal error");
  EXPECT_STREQ(errorName(99), "error");
}

// Each value is paired with the exact field expected. Backslashes stay single in a bare path but
// are doubled once a blank forces quotes, as in C:\JUMP KING. The last case keeps UTF-8 letters
// bare: where char is signed their bytes are negative, and a plain "less than a blank" test would
// take them for control characters.
TEST(SummaryLineTest, QuotesAValueThatASplitterWouldCut) {
  const struct {
    const char* value;
    const char* field;
  } cases[] = {
      {"/srv/bbs/doors/jumpking", "/srv/bbs/doors/jumpking"},
      {"C:\\BBS\\DOORS\\JUMPKING", "C:\\BBS\\DOORS\\JUMPKING"},
      {"/srv/jump king", "\"/srv/jump king\""},
      {"C:\\JUMP KING", "\"C:\\\\JUMP KING\""},
      {"/srv/say \"hi\"", "\"/srv/say \\\"hi\\\"\""},
      {"/srv/a=b", "\"/srv/a=b\""},
      {"/srv/tab\there\nline\x01", "\"/srv/tab\\there\\nline\\u0001\""},
      {"", "\"\""},
      {"/srv/\xc3\xa9t\xc3\xa9", "/srv/\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldValue(c.value), c.field) << c.value;
}

// A stop tells what it left: the stage it struck in and the changes made
// decide whether anything is left to do.
TEST(SummaryLineTest, AStopSaysWhatWasDoneAndWhatIsLeft) {
  using K = RunChange::Kind;
  // Builds a run stopped by signal 2 with only its first changesMade changes: 0 is before any
  // change, 3 is two deletions and one rename out of three, 5 is all the renames, 9 is the whole
  // night. More than 9 would add default entries, so the count must not exceed the list.
  auto stoppedIn = [](RunStage stage, std::size_t changesMade) {
    RunResult result = complete();
    result.signal = 2;
    result.stage = stage;
    result.summary.changes.resize(changesMade);
    return result;
  };
  // The Index entry is added after the cut because here it was rebuilt for the new numbers before
  // the bulletins were finished, an order the full list does not have.
  RunResult afterRenumbering = stoppedIn(RunStage::kScoreboard, 5);
  afterRenumbering.summary.changes.push_back(change(K::kIndexWritten, "JUMPKING.NDX"));
  RunResult rebuildFailed = afterRenumbering;
  // Takes the Index entry off again, so the list shows the renames without a rebuild and the error
  // tells that one was tried.
  rebuildFailed.summary.changes.pop_back();
  rebuildFailed.errors.push_back(RunTimeError{61, "closing", "JUMPKING.NDX", "disk full"});
  // A bulletin failed, the Index was rebuilt, and the signal came during the
  // error screen.
  RunResult afterAnError = endedBy(afterRenumbering, 61, RunStage::kScoreboard);
  // The three changes are left in on purpose: a dry run must still say that nothing was changed,
  // whatever its list holds or its stage is.
  RunResult dry = stoppedIn(RunStage::kPurge, 3);
  dry.dryRun = true;
  struct Case {
    RunResult result;
    const char* done;
  };
  // The stage alone does not settle the sentence: three of these runs stopped in kScoreboard, and
  // the one without an Index entry gets a different text from the other two.
  const Case cases[] = {
      {stoppedIn(RunStage::kScan, 0), "nothing was changed: run jksysop again"},
      {stoppedIn(RunStage::kPurge, 3),
       "it stopped in the purge with the renumbering unfinished and the old Index in place: run "
       "jksysop again to finish it"},
      {afterRenumbering,
       "the Game files were renumbered and the Index rebuilt for them, but the bulletins may not "
       "all be written: run jksysop again to write them"},
      {afterAnError,
       "the Game files were renumbered and the Index rebuilt for them, but the bulletins may not "
       "all be written: run jksysop again to write them"},
      {rebuildFailed,
       "the Game files were renumbered but the Index could not be rebuilt for them: run jksysop "
       "again"},
      {stoppedIn(RunStage::kIndex, 9),
       "the Game files were renumbered, the bulletins written and the Index rebuilt: nothing is "
       "left to do"},
      {stoppedIn(RunStage::kTitle, 9),
       "the night's work was done before it: nothing is left to do"},
      {dry, "a dry run: nothing was changed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stopDone(c.result), c.done) << static_cast<int>(c.result.stage);
}

}  // namespace
}  // namespace jk
