// A dry run changes nothing and tells what a real run does; an archive keeps
// finished games instead of deleting them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/game_file_fixture.h"
#include "platform/fake/fake_platform.h"
#include "startup/change_list.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

// The -v list as it is printed, a line each.
std::string doneText(const RunChanges& changes) {
  std::string text;
  for (const std::string& line : changesDone(changes)) text += line + "\n";
  return text;
}

// Equal bytes are not enough for two snapshots to match. The file's id and modified time are part
// of each value, so a file put back with the same content under another id or time still counts as
// a change.
std::map<std::string, std::string> snapshot(const FakeFileSystem& files) {
  std::map<std::string, std::string> seen;
  for (const auto& [name, f] : files.files())
    seen[name] = f.bytes + "|" + std::to_string(f.id) + "|" + std::to_string(f.modified);
  return seen;
}

// The plan as one text, each line ended by LF.
std::string planOf(const RunResult& result) {
  std::string text;
  for (const std::string& line : result.dryRunPlan) text += line + "\n";
  return text;
}

// The names in the archive directory ARC, blank-separated.
std::string archived(const FakeFileSystem& files) {
  std::string names;
  // A search from the right that starts at position 0 can match only at the very start, so this is
  // a prefix test. substr(4) then drops the four characters of "ARC/".
  for (const auto& [name, f] : files.files())
    if (name.rfind("ARC/", 0) == 0) names += (names.empty() ? "" : " ") + name.substr(4);
  return names;
}

// The lines of a file as the plan shows them.
std::string shown(const std::string& bytes) {
  std::string text;
  std::size_t at = 0;
  // For "ab\r\ncd\r\n" the first pass finds the line end at 2 and goes on at 4, the second finds
  // it at 6 and goes on at 8, which is the size and ends the loop. The four blanks match the
  // indent that planFile puts before a file's line.
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    text += "    " + bytes.substr(at, end - at) + "\n";
    at = end + 2;
  }
  return text;
}

// The door the tests start from. Games 2 and 5 are finished and number 3 is a gap, so a plain run
// deletes two files and renames 4 to 2 and 6 to 3, while game 1 keeps its number. Changing a game
// here changes the names and counts expected in nearly every test below.
struct DryRunTest : ::testing::Test {
  FakePlatform fake;
  DryRunTest() {
    fake.files.add("JUMPKING.CFG", configFileBytes());
    fake.files.add("JUMPKING.NDX", " 1 \r\n\"old\",\"index\",\"PL1\",\" 1\"\r\n");
    // The byte 1A is Ctrl-Z, where the merge has to stop, so "garbage" must not reach a bulletin.
    // The hex escape ends by itself because 'g' is no hex digit; a text beginning with a to f
    // would be taken into the escape.
    fake.files.add("JUMPKING.SCR", "Champions\r\n\x1agarbage");
    fake.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "1", "3"));
    fake.files.add("JUMPKING.002", gameFileBytes("Cy", "Di", "4", "40"));
    fake.files.add("JUMPKING.004", gameFileBytes("Ed", "Flo", "2", "7"));
    fake.files.add("JUMPKING.005", gameFileBytes("Gil", "Hal", "4", "9"));
    fake.files.add("JUMPKING.006", gameFileBytes("Ivy", "Jo", "0", "1"));
    fake.files.addDirectory("ARC");
  }
  // Dry and real runs work on the same fake door. A real run after a dry one is therefore a fair
  // comparison only because the dry run left the door as it was, and whatever follows a real run
  // sees the door already renumbered.
  RunResult runWith(bool dryRun, const std::string& archive = "") {
    RunOptions options;
    options.dryRun = dryRun;
    options.archiveDirectory = archive;
    return run(fake.platform, options);
  }
};

TEST_F(DryRunTest, AnInterpreterThatCannotBeStartedGivesTheRealRunsAnswer) {
  // With COMSPEC set the merge goes through the command interpreter; without it the program
  // appends the text itself and would never ask whether an interpreter can be started.
  fake.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
  const auto before = snapshot(fake.files);
  // 51: cannot be started (a directory, not executable); 53: not there.
  for (HostErrorKind kind : {HostErrorKind::InternalError, HostErrorKind::FileNotFound}) {
    // The dry run's interpreter passes the start check on to the host's and returns its failure as
    // its own, so this one setting decides both the dry runs here and the real runs below.
    fake.commands.result = hostFailure(kind, "Permission denied");
    RunResult dry = runWith(true);
    EXPECT_EQ(snapshot(fake.files), before);
    EXPECT_TRUE(fake.commands.calls.empty());
    EXPECT_EQ(planOf(dry).find("  would run C:\\COMMAND.COM"), std::string::npos) << planOf(dry);
    if (kind == HostErrorKind::InternalError) {
      EXPECT_EQ(dry.exitStatus, 51);
      // One check only, although the door has two bulletins: error 51 ends the run at the first
      // merge, so the second is not reached.
      EXPECT_EQ(fake.commands.startChecks, 1);
      EXPECT_NE(planOf(dry).find("  would end with error 51 running C:\\COMMAND.COM: Permission "
                                 "denied\n"),
                std::string::npos)
          << planOf(dry);
    } else {
      // An interpreter that is not there does not end the run. It goes on to status 0 and leaves a
      // single warning for both bulletins.
      EXPECT_EQ(dry.exitStatus, 0);
      ASSERT_EQ(dry.warnings.size(), 1u);
      EXPECT_NE(dry.warnings[0].find("could not be started"), std::string::npos);
    }
  }
  // The loop's last pass left FileNotFound as the host's answer, and this run relies on that. The
  // next one works on a door that is already renumbered, but it still writes its bulletins and so
  // still comes to the merge that fails with 51.
  RunResult real = runWith(false);
  EXPECT_EQ(real.exitStatus, 0);  // not there: the real run goes on without the merge
  fake.commands.result = hostFailure(HostErrorKind::InternalError, "Permission denied");
  EXPECT_EQ(runWith(false).exitStatus, 51);
}

TEST_F(DryRunTest, ChangesNothingAndItsPlanIsWhatTheRealRunThenDoes) {
  fake.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
  const auto before = snapshot(fake.files);
  RunResult dry = runWith(true);
  EXPECT_EQ(dry.exitStatus, 0);
  EXPECT_EQ(snapshot(fake.files), before);
  EXPECT_TRUE(fake.commands.calls.empty());
  // rfind from position 0 tests that the plan begins with the heading, not merely that it holds it
  // somewhere.
  EXPECT_EQ(planOf(dry).rfind("Dry run: nothing was changed. What a real run would do:\n", 0), 0u);

  RunResult real = runWith(false);
  ASSERT_EQ(real.exitStatus, 0);
  EXPECT_TRUE(real.dryRunPlan.empty());
  // The plan is the real run's own list of changes, each told as to come.
  EXPECT_EQ(doneText(dry.summary.changes), doneText(real.summary.changes));
  // Deleting 2 and 5 leaves 1, 4 and 6, which become 1, 2 and 3. The text stops at the open
  // parenthesis because the bulletin's line count follows it.
  const std::string expected =
      "  would delete JUMPKING.002 (Cy and Di)\n"
      "  would delete JUMPKING.005 (Gil and Hal)\n"
      "  would rename JUMPKING.004 to JUMPKING.002\n"
      "  would rename JUMPKING.006 to JUMPKING.003\n"
      "  would write the bulletin BLT5.TXT (";
  EXPECT_NE(planOf(dry).find(expected), std::string::npos) << planOf(dry);
  // The bulletin as the real run wrote it, the merge's hall of fame in it
  // (acted out on the overlay); the command that merges it comes next.
  std::string bulletin = fake.files.contents("BLT5.TXT");
  // The + 2 keeps the CR LF in the cut, as shown() looks for one at the end of every line. One
  // line is enough here: the plan gives no more than the first 12 of a bulletin, so the whole file
  // could not be compared.
  std::string firstLines = shown(bulletin.substr(0, bulletin.find("\r\n") + 2));
  EXPECT_NE(planOf(dry).find("beginning:\n" + firstLines), std::string::npos);
  EXPECT_NE(planOf(dry).find("  would run C:\\COMMAND.COM /C COPY BLT5.TXT+JUMPKING.SCR BLT5.TXT\n"
                             "  would write the bulletin BLT5.ANS ("),
            std::string::npos)
      << planOf(dry);
  // The Index is planned without a limit on its lines, so its full content has to appear. It is
  // compared with the file the real run wrote, which proves that the overlay ended up with the
  // same bytes.
  EXPECT_NE(planOf(dry).find("  would run C:\\COMMAND.COM /C COPY BLT5.ANS+JUMPKING.SCR BLT5.ANS\n"
                             "  would write the Index file JUMPKING.NDX (4 lines):\n" +
                             shown(fake.files.contents("JUMPKING.NDX"))),
            std::string::npos)
      << planOf(dry);
}

// Each case spoils a copy of the door in one way, then runs it dry and for real. Both runs must
// end with the listed status, and the dry one must also name it in its plan while leaving the door
// untouched.
TEST_F(DryRunTest, EndsWithTheStatusOfTheRealRun) {
  struct Case {
    const char* what;
    std::function<void(FakePlatform&)> arrange;
    int status;
    const char* archive;
  };
  const Case cases[] = {
      {"a bulletin in a missing directory",
       [](FakePlatform& p) {
         p.files.add("JUMPKING.CFG", configFileBytes("9", "NOWHERE\\BLT5.TXT"));
       },
       76, ""},
      {"a read-only Index file",
       [](FakePlatform& p) { p.files.file("JUMPKING.NDX").readOnly = true; }, 75, ""},
      {"a bulletin that is a door file",
       [](FakePlatform& p) { p.files.add("JUMPKING.CFG", configFileBytes("9", "JUMPKING.003")); },
       64, ""},
      {"a new number taken since the scan",
       [](FakePlatform& p) {
         // Plays another program that creates game 3 in the middle of the scan. By the time number
         // 9 is opened the scan has found 3 free, so the later rename of 6 to 3 meets a file it
         // did not expect. The hook stays in place and does the same in the real run.
         p.faults.beforeOperation = [&p](int, const std::string& what) {
           if (what == "open-read JUMPKING.009") p.files.add("JUMPKING.003", "a new game");
         };
       },
       58, ""},
      {"a read-only finished game",
       [](FakePlatform& p) { p.files.file("JUMPKING.005").readOnly = true; }, 75, ""},
      {"a missing archive directory", [](FakePlatform&) {}, 76, "NOWHERE"},
      {"a read-only finished game to archive",
       [](FakePlatform& p) { p.files.file("JUMPKING.002").readOnly = true; }, 75, "ARC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new platform for every case, with only the files copied into it, keeps one case's faults
    // and hooks from reaching the next.
    FakePlatform door;
    door.files = fake.files;
    c.arrange(door);
    // Taken after the case's own changes to the door, so that only what the run does can make a
    // difference.
    auto before = snapshot(door.files);
    RunOptions options;
    options.dryRun = true;
    options.archiveDirectory = c.archive;
    RunResult dry = run(door.platform, options);
    door.files.remove("JUMPKING.003");  // made during the run, for the case that needs it
    before.erase("JUMPKING.003");
    EXPECT_EQ(snapshot(door.files), before);
    EXPECT_NE(planOf(dry).find("  would end with error " + std::to_string(c.status)),
              std::string::npos)
        << planOf(dry);
    // With JUMPKING.003 removed again, the real run starts from the door the dry run saw.
    options.dryRun = false;
    EXPECT_EQ(dry.exitStatus, run(door.platform, options).exitStatus);
    EXPECT_EQ(dry.exitStatus, c.status);
  }
}

TEST_F(DryRunTest, ItsPlanIsTheRealRunsListOfChangesOnDoorsThatDifferFromTheUsual) {
  struct Case {
    const char* what;
    std::function<void(FakePlatform&)> arrange;
    int status;
    const char* listed;  // what the real run lists, in the order done
  };
  const Case cases[] = {
      {"one Game number in two spellings: found by the scan, nothing changed",
       [](FakePlatform& p) { p.files.add("jumpking.004", gameFileBytes("Kit", "Lu", "1", "2")); },
       58, ""},
      {"JUMPKING.SCR a directory: the first bulletin is left in part, the Index rebuilt",
       [](FakePlatform& p) { p.files.file("JUMPKING.SCR").directory = true; }, 75,
       "deleted JUMPKING.002 (Cy and Di)\n"
       "deleted JUMPKING.005 (Gil and Hal)\n"
       "renamed JUMPKING.004 to JUMPKING.002\n"
       "renamed JUMPKING.006 to JUMPKING.003\n"
       "wrote the bulletin BLT5.TXT only in part\n"
       "wrote the Index file JUMPKING.NDX\n"},
      {"a game under two numbers: the second name removed by the scan",
       [](FakePlatform& p) {
         // Number 6 becomes a second name of game 4, which leaves four games on the door: 1, 2, 4
         // and 5. After the second name is removed and 2 and 5 are deleted, only 4 has to move, to
         // 2, so no rename to JUMPKING.003 is listed.
         p.files.remove("JUMPKING.006");
         p.files.link("JUMPKING.004", "JUMPKING.006");
       },
       0,
       "removed JUMPKING.006, a second name of JUMPKING.004\n"
       "deleted JUMPKING.002 (Cy and Di)\n"
       "deleted JUMPKING.005 (Gil and Hal)\n"
       "renamed JUMPKING.004 to JUMPKING.002\n"
       "wrote the bulletin BLT5.TXT\n"
       "wrote the bulletin BLT5.ANS\n"
       "wrote the Index file JUMPKING.NDX\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform door;
    door.files = fake.files;
    c.arrange(door);
    const auto before = snapshot(door.files);
    RunOptions options;
    options.dryRun = true;
    RunResult dry = run(door.platform, options);
    EXPECT_EQ(snapshot(door.files), before);
    // Both runs print to the same fake screen, so the dry run's text is set aside and the screen
    // emptied; otherwise the checks below could find the words of one run in the output of the
    // other.
    const std::string dryScreen = door.screen.printed;
    door.screen.printed.clear();
    options.dryRun = false;
    RunResult real = run(door.platform, options);
    EXPECT_EQ(dry.exitStatus, c.status);
    EXPECT_EQ(real.exitStatus, c.status);
    // The list is checked against a fixed text as well as between the two runs, so a mistake
    // common to both cannot pass.
    EXPECT_EQ(doneText(real.summary.changes), c.listed);
    EXPECT_EQ(doneText(dry.summary.changes), c.listed);
    // Each planned change, as the plan tells it.
    for (const RunChange& change : dry.summary.changes)
      EXPECT_NE(planOf(dry).find("  " + changeLine(change, Tense::kWould)), std::string::npos)
          << planOf(dry);
    // Only the case with one number in two spellings has this status. It stops before any change,
    // so here even the real run must leave the door as it was.
    if (c.status == 58) {
      EXPECT_EQ(snapshot(door.files), before);
      ASSERT_FALSE(real.errors.empty());
      EXPECT_EQ(errorReport(real.errors[0]),
                "jksysop: error 58 reading JUMPKING.004: two files for one Game number, "
                "JUMPKING.004 and jumpking.004; keep one of them and run jksysop again");
      EXPECT_NE(planOf(dry).find("  would change nothing\n  would end with error 58 "),
                std::string::npos)
          << planOf(dry);
      EXPECT_EQ(dryScreen.find("Searching the Database  ."), std::string::npos);
    }
    // The dry run's console does not claim what it did not do.
    if (c.status == 0) {
      EXPECT_NE(dryScreen.find("JUMPKING.006 was a second name of JUMPKING.004: a real run "
                               "removes it\n"),
                std::string::npos)
          << dryScreen;
      EXPECT_NE(
          door.screen.printed.find("JUMPKING.006 was a second name of JUMPKING.004: removed\n"),
          std::string::npos);
    }
  }
}

TEST_F(DryRunTest, ActsTheMergeOutOnTheOverlayUpToTheCtrlZ) {
  fake.files.add("JUMPKING.CFG", configFileBytes("9", "BLT5.ANS"));  // the ANSI one shows the merge
  // The path as it is, and quoted as a host's interpreter may need it.
  std::vector<RunResult> dry;
  // The dry interpreter knows the COPY by building the merge's command line again from the plain
  // path and comparing the two. The quoted pass makes sure that a path rewritten by the host is
  // still recognised; if it were not, the merge would silently be left out of the overlay.
  for (bool quoted : {false, true}) {
    fake.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
    fake.commands.pathForm = nullptr;
    if (quoted) fake.commands.pathForm = [](const std::string& p) { return '"' + p + '"'; };
    dry.push_back(runWith(true));
    ASSERT_EQ(dry.back().exitStatus, 0);
  }
  fake.environment.values.clear();  // the built-in merge, for the bytes to expect
  RunResult real = runWith(false);
  ASSERT_EQ(real.exitStatus, 0);
  const std::string bulletin = fake.files.contents("BLT5.ANS");
  // "Champions" and its CR LF are 9 + 2 = 11 characters. Finding them at the very end shows that
  // the merge stopped before the Ctrl-Z, and that the bulletin ends with a complete line, so
  // counting CR LF pairs below gives its number of lines.
  ASSERT_EQ(bulletin.substr(bulletin.size() - 11), "Champions\r\n");
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bulletin.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // The hall of fame adds exactly one line, so a dry run that did not act the merge out would
  // report a count too low by one.
  for (const RunResult& d : dry)
    EXPECT_NE(
        planOf(d).find("  would write the bulletin BLT5.ANS (" + std::to_string(lines) + " lines)"),
        std::string::npos)
        << planOf(d);
  EXPECT_NE(planOf(dry[1]).find("  would run C:\\COMMAND.COM /C COPY \"BLT5.ANS\"+JUMPKING.SCR "
                                "\"BLT5.ANS\"\n"),
            std::string::npos)
      << planOf(dry[1]);
}

// The time in the archive names comes from the platform's clock, which gives both runs the same
// one; that is why the names planned by the dry run can be expected of the real run.
TEST_F(DryRunTest, ArchivesUnderTheRunsTimeWithoutReplacingAnything) {
  // This takes the name game 2 would get, so the run has to put "-1" after the time instead. Game
  // 5 meets no such file and keeps the plain form.
  fake.files.add("ARC/20261222-210507-JUMPKING.002", "an earlier night's");
  // Read before the runs, because afterwards JUMPKING.002 holds the former game 4.
  const std::string game2 = fake.files.contents("JUMPKING.002");
  const std::string game5 = fake.files.contents("JUMPKING.005");
  const std::string planned =
      "  would move JUMPKING.002 (Cy and Di) to ARC/20261222-210507-1-JUMPKING.002\n"
      "  would move JUMPKING.005 (Gil and Hal) to ARC/20261222-210507-JUMPKING.005\n";
  RunResult dry = runWith(true, "ARC");
  EXPECT_NE(planOf(dry).find(planned), std::string::npos) << planOf(dry);
  EXPECT_FALSE(fake.files.exists("ARC/20261222-210507-JUMPKING.005"));

  RunResult real = runWith(false, "ARC");
  ASSERT_EQ(real.exitStatus, 0);
  EXPECT_EQ(fake.files.contents("ARC/20261222-210507-JUMPKING.002"), "an earlier night's");
  EXPECT_EQ(fake.files.contents("ARC/20261222-210507-1-JUMPKING.002"), game2);
  EXPECT_EQ(fake.files.contents("ARC/20261222-210507-JUMPKING.005"), game5);
  // Only the beginning of the list is compared: the renames, bulletins and Index follow the two
  // moves.
  EXPECT_EQ(doneText(real.summary.changes)
                .rfind("moved JUMPKING.002 (Cy and Di) to ARC/20261222-210507-1-JUMPKING.002\n"
                       "moved JUMPKING.005 (Gil and Hal) to ARC/20261222-210507-JUMPKING.005\n",
                       0),
            0u);
}

TEST_F(DryRunTest, ACopyToAnotherVolumeThatFailsAnywhereLeavesTheGameInPlace) {
  for (const char* step : {"copy-create", "copy-write", "copy-flush", "copy-check", "copy-close",
                           "copy-name", "copy-delete"}) {
    SCOPED_TRACE(step);
    FakePlatform door;
    door.files = fake.files;
    // On another volume a game cannot simply be renamed into the archive; it is copied and then
    // deleted from the door, and each step named above is made to fail in turn. This includes the
    // last, "copy-delete", where the finished copy has to be taken back because the original could
    // not be deleted.
    door.files.otherVolumeDirectories.insert("ARC");
    const std::string game2 = door.files.contents("JUMPKING.002");
    door.files.failingCopyStep = step;
    RunOptions options;
    options.archiveDirectory = "ARC";
    RunResult result = run(door.platform, options);
    EXPECT_EQ(result.exitStatus, 61);
    EXPECT_EQ(door.files.contents("JUMPKING.002"), game2);
    EXPECT_EQ(archived(door.files), "");             // neither the copy nor its temporary file
    EXPECT_TRUE(door.files.exists("JUMPKING.004"));  // the run stopped before renumbering
  }
  // The same move with no step failing, to show that the copy does arrive whole when nothing stops
  // it.
  fake.files.otherVolumeDirectories.insert("ARC");
  const std::string game2 = fake.files.contents("JUMPKING.002");
  ASSERT_EQ(runWith(false, "ARC").exitStatus, 0);
  EXPECT_EQ(fake.files.contents("ARC/20261222-210507-JUMPKING.002"), game2);
}

// A run stopped between copying game 2 to another volume and deleting it
// left it whole in both places; an older run left game 5 cut short under an
// archive name. Only the whole copy stands for its game.
TEST_F(DryRunTest, AGameFoundWholeInTheArchiveIsOnlyDeletedFromTheDoor) {
  fake.files.otherVolumeDirectories.insert("ARC");
  const std::string game2 = fake.files.contents("JUMPKING.002");
  const std::string game5 = fake.files.contents("JUMPKING.005");
  // Whether a copy stands for its game depends on its bytes, not on when it was made: this one has
  // an earlier night's time and a "-1" in its name, and still counts.
  fake.files.add("ARC/20261221-043001-1-JUMPKING.002", game2);
  // The first 20 bytes only, so this does not count as game 5, which must be archived again under
  // the present run's time.
  fake.files.add("ARC/20261221-043001-JUMPKING.005", game5.substr(0, 20));
  const std::string game4 = fake.files.contents("JUMPKING.004");
  fake.files.add("ARC/20261221-043001-JUMPKING.004", game4);
  const std::string listed =
      "moved JUMPKING.002 (Cy and Di) to ARC/20261221-043001-1-JUMPKING.002\n"
      "moved JUMPKING.005 (Gil and Hal) to ARC/20261222-210507-JUMPKING.005\n";
  RunResult dry = runWith(true, "ARC");
  EXPECT_NE(planOf(dry).find("  would move JUMPKING.002 (Cy and Di) to "
                             "ARC/20261221-043001-1-JUMPKING.002\n"
                             "  would move JUMPKING.005 (Gil and Hal) to "
                             "ARC/20261222-210507-JUMPKING.005\n"),
            std::string::npos)
      << planOf(dry);

  RunResult real = runWith(false, "ARC");
  ASSERT_EQ(real.exitStatus, 0);
  // Three files were there before and one is new, for game 5. A second file for game 2 would mean
  // that its whole copy had been overlooked.
  EXPECT_EQ(archived(fake.files),
            "20261221-043001-1-JUMPKING.002 20261221-043001-JUMPKING.004 "
            "20261221-043001-JUMPKING.005 20261222-210507-JUMPKING.005");
  EXPECT_EQ(fake.files.contents("ARC/20261221-043001-1-JUMPKING.002"), game2);
  EXPECT_EQ(fake.files.contents("ARC/20261222-210507-JUMPKING.005"), game5);
  EXPECT_EQ(fake.files.contents("ARC/20261221-043001-JUMPKING.005"), game5.substr(0, 20));
  // Game 4 is in play: a copy of it does not take it out of the door.
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), game4);
  // The game found whole is told as archived to the copy already there.
  EXPECT_EQ(countOf(real.summary.changes, RunChange::Kind::kGameArchived), 2u);
  EXPECT_EQ(doneText(real.summary.changes).rfind(listed, 0), 0u) << doneText(real.summary.changes);
  EXPECT_EQ(doneText(dry.summary.changes), doneText(real.summary.changes));
}

}  // namespace
}  // namespace jk
