/*
 * Runs writeScoreboards on a fake platform and checks the bytes of both bulletins, the screen
 * text, the interpreter's calls and the error numbers. The fixture sets up a configuration, two
 * games and a hall-of-fame file; a test changes one of these or hooks a file operation, runs the
 * step, then looks at what the fake holds. Without COMSPEC the program merges the hall of fame
 * itself; with it, the merge is a COPY command handed to the fake interpreter. Tests with a loop
 * build a platform and state for each case and copy just the configuration.
 */
#include "scoreboard/scoreboard_step.h"

#include <gtest/gtest.h>

#include <string>

#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/files.h"
#include "records/run_time_error.h"
#include "records/run_time_error_fixture.h"
#include "scoreboard/bulletin_merge.h"

namespace jk {
namespace {

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";
const std::string kSingle(78, '\xC4');
const std::string kDouble(78, '\xCD');
// The blank after \x82 ends the escape; an A straight after it is a hex digit and would be read as
// part of the byte.
const std::string kHallText = "Hall of the door\r\n\x82 Ann: 3 wins\r\n";
const std::string kWait = "Please wait while I update the scoreboard";

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// What follows the closing rule of each rendering when the door has its
// hall-of-fame file: the heading, then the merged text.
std::string plainTail() {
  // Starts with the double closing rule itself. The blanks centre each line in 80 columns: 38 + 5
  // letters + 37, and 26 + 29 characters + 25.
  return kDouble + kCrLf + " \r\n \r\n" + blanks(38) + "Board" + kCrLf + blanks(26) +
         "Jumpking Ver 3.0 Hall of Fame" + kCrLf + kSingle + kCrLf + kHallText;
}
std::string ansiTail() {
  return kEsc + "[0;37m" + kDouble + kCrLf + " \r\n \r\n" + blanks(38) + kEsc + "[0;36;1mBoard" +
         kCrLf + blanks(26) + "Jumpking Ver 3.0 Hall of Fame" + kCrLf + kSingle + kEsc + "[0;37m" +
         kCrLf + kHallText;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test has to come first: with a longer tail the unsigned subtraction would wrap, and
  // compare would throw out_of_range.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int count(const std::string& s, const std::string& part) {
  int n = 0;
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

struct ScoreboardStepTest : ::testing::Test {
  FakePlatform fake;
  // Built from the platform above, so fake has to stay declared first: members are made in order
  // and destroyed in reverse.
  ProgramState state{fake.platform};

  ScoreboardStepTest() {
    state.configuration.boardName = "Board";
    state.configuration.plainBulletinPath = "BLT5";
    state.configuration.ansiBulletinPath = "BLT5.ANS";
    // Carol's file is number 4 but her row is numbered 2, so the bulletin counts rows of the
    // table, not file numbers. The ** stands for a missing opponent and is shown as Needs an
    // opponent !
    state.games = {{"Ann", "Bob", "PL1", "JUMPKING.001", "", " 12"},
                   {"Carol", "**", "---", "JUMPKING.004", "", " 0"}};
    fake.screen.setColour(14);  // as the purge leaves it
    // Text after Ctrl-Z, the DOS end-of-file mark, must not reach a bulletin; a merge that copied
    // the whole file would fail the tail checks.
    fake.files.add("JUMPKING.SCR", kHallText + "\x1A" + "left by an editor");
  }

  int errorOfRun() {
    try {
      writeScoreboards(state);
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }

  void useInterpreter() { fake.environment.values["COMSPEC"] = "C:\\COMMAND.COM"; }
};

TEST_F(ScoreboardStepTest, HallOfFamePresentGivesBothBulletinsTheHeadingAndTheDoorText) {
  writeScoreboards(state);

  std::string plain = fake.files.contents("BLT5");
  std::string ansi = fake.files.contents("BLT5.ANS");
  EXPECT_TRUE(plain.starts_with(" \r\nBoard"));
  EXPECT_TRUE(ansi.starts_with(" \r\n" + kEsc + "[0;36;1mBoard"));
  EXPECT_LT(plain.find("  1 Ann"), plain.find("  2 Carol"));
  EXPECT_NE(ansi.find("  2 " + kEsc + "[0;32;1mCarol"), std::string::npos);
  // Names are padded to 29 columns: Ann is 3 + 26, Carol 5 + 24, the missing opponent's text 19 +
  // 10. The move counts end in the same column, so 12 follows 6 blanks and 0 follows 7.
  EXPECT_TRUE(endsWith(plain, kSingle + kCrLf + "  1 Ann" + blanks(26) + "Bob" + blanks(26) +
                                  "PL1      12" + kCrLf + "  2 Carol" + blanks(24) +
                                  "Needs an opponent !" + blanks(10) + "---       0" + kCrLf +
                                  plainTail()));
  EXPECT_TRUE(endsWith(ansi, "   0" + kCrLf + ansiTail()));
  EXPECT_EQ(fake.files.contents("JUMPKING.SCR"), kHallText + "\x1A" + "left by an editor");

  // One dot comes with the message and one for each game in each bulletin, 1 + 2 + 2. The line
  // feeds come with the merges, three after the plain bulletin and four after the ANSI one.
  EXPECT_EQ(fake.screen.printed, kWait + " ...\n\n\n..\n\n\n\n");
  EXPECT_EQ(fake.screen.model.cell(1, 41).colour, 14);  // the last letter of the message
  EXPECT_EQ(fake.screen.model.cell(1, 42).colour, 7);   // " ." and what follows
  EXPECT_TRUE(fake.commands.calls.empty());
  EXPECT_EQ(fake.files.openHandles(), 0);
  EXPECT_EQ(state.channels[kBulletinChannel].mode, ChannelMode::Closed);
  EXPECT_EQ(state.channels[kHallOfFameChannel].mode, ChannelMode::Closed);
}

TEST_F(ScoreboardStepTest, HallOfFameAbsentEndsEachBulletinWithTheClosingRuleAndOneLineEnd) {
  fake.files.remove("JUMPKING.SCR");
  writeScoreboards(state);

  EXPECT_TRUE(endsWith(fake.files.contents("BLT5"), "---       0" + kCrLf + kDouble + kCrLf));
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5.ANS"),
                       "   0" + kCrLf + kEsc + "[0;37m" + kDouble + kCrLf));
  // Without merges no line feed parts the two bulletins' dots, so all five run together.
  EXPECT_EQ(fake.screen.printed, kWait + " .....\n");
  EXPECT_EQ(fake.files.openHandles(), 0);
  for (const std::string& op : fake.faults.log()) EXPECT_FALSE(op.starts_with("open-append"));
}

TEST_F(ScoreboardStepTest, NoKeptGamesPutsTheClosingRuleRightAfterTheTableHeading) {
  state.games.clear();
  writeScoreboards(state);

  std::string afterHeading = "Next   Moves" + kCrLf + kSingle + kCrLf;
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5"), afterHeading + plainTail()));
  // The first 14 characters are the 12 of the heading's end and its line end; the ANSI form sets
  // its colour between them and the rule.
  EXPECT_TRUE(
      endsWith(fake.files.contents("BLT5.ANS"),
               afterHeading.substr(0, 14) + kEsc + "[0;37m" + kSingle + kCrLf + ansiTail()));
  EXPECT_EQ(fake.screen.printed, kWait + " .\n\n\n\n\n\n\n");
}

TEST_F(ScoreboardStepTest, OneFileForBothBulletinsEndsAsTheMergedAnsiBulletin) {
  state.configuration.ansiBulletinPath = "blt5";  // the same file, as DOS matches names
  writeScoreboards(state);

  std::string bulletin = fake.files.contents("BLT5");
  EXPECT_TRUE(bulletin.starts_with(" \r\n" + kEsc + "[0;36;1mBoard"));
  EXPECT_TRUE(endsWith(bulletin, ansiTail()));
  // One copy of the text shows that the ANSI bulletin replaced the merged plain one; appending to
  // it would give two.
  EXPECT_EQ(count(bulletin, "Hall of the door"), 1);
  EXPECT_FALSE(fake.files.exists("blt5"));
}

TEST_F(ScoreboardStepTest, BuiltInMergeAppendsTextLongerThanOneReadUpToItsCtrlZ) {
  std::string longText;
  for (int i = 0; longText.size() < 9000; ++i) longText += "Winner " + std::to_string(i) + "\r\n";
  // The end mark lies past byte 9000, so a merge that looked for it in the first block alone would
  // copy some of the 5000 x.
  fake.files.add("JUMPKING.SCR", longText + "\x1A" + std::string(5000, 'x'));
  writeScoreboards(state);
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5"), kSingle + kCrLf + longText));
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5.ANS"), kEsc + "[0;37m" + kCrLf + longText));
}

TEST_F(ScoreboardStepTest, InterpreterIsHandedTheCopyCommandOfEachBulletinAfterBothFilesAreClosed) {
  useInterpreter();
  state.configuration.plainBulletinPath = "C:\\BBS\\BLT5";
  fake.files.addDirectory("C:/BBS");
  fake.commands.outputText = "        1 file(s) copied\r\n";
  // Stays -1 if the interpreter is never run; the larger count of both runs is kept, so 0 means
  // that no file was open in either.
  int openAtRun = -1;
  fake.commands.action = [&](const FakeCommandInterpreter::Call&) {
    openAtRun = std::max(openAtRun, fake.files.openHandles());
  };
  writeScoreboards(state);

  ASSERT_EQ(fake.commands.calls.size(), 2u);
  EXPECT_EQ(fake.commands.calls[0].program, "C:\\COMMAND.COM");
  // COPY A+B A appends B to A. The whole command is one argument after /C.
  EXPECT_EQ(fake.commands.calls[0].arguments,
            (std::vector<std::string>{"/C", "COPY C:\\BBS\\BLT5+JUMPKING.SCR C:\\BBS\\BLT5"}));
  EXPECT_EQ(fake.commands.calls[1].arguments,
            (std::vector<std::string>{"/C", "COPY BLT5.ANS+JUMPKING.SCR BLT5.ANS"}));
  EXPECT_EQ(openAtRun, 0);
  EXPECT_EQ(fake.screen.printed, kWait + " ...\n        1 file(s) copied\r\n\n\n..\n" +
                                     "        1 file(s) copied\r\n\n\n\n");
  // The interpreter did the merge (here: nothing), not the program.
  EXPECT_TRUE(endsWith(fake.files.contents("C:/BBS/BLT5"), kSingle + kCrLf));
  for (const std::string& op : fake.faults.log()) EXPECT_FALSE(op.starts_with("open-append"));
}

TEST_F(ScoreboardStepTest, TheCommandLineHasEachPathInTheFormTheHostsInterpreterReadsIt) {
  useInterpreter();
  fake.commands.pathForm = [](const std::string& path) { return "<" + path + ">"; };
  writeScoreboards(state);
  ASSERT_EQ(fake.commands.calls.size(), 2u);
  EXPECT_EQ(fake.commands.calls[0].arguments[1], "COPY <BLT5>+JUMPKING.SCR <BLT5>");
  EXPECT_EQ(fake.commands.calls[1].arguments[1], "COPY <BLT5.ANS>+JUMPKING.SCR <BLT5.ANS>");
}

TEST_F(ScoreboardStepTest, AnInterpreterEndingWithANonZeroStatusIsOneWarningAndTheRunGoesOn) {
  // Two zeros give no warning. Otherwise it has three forms: one bulletin, two with the same
  // status given once, and two with different statuses given beside each name.
  struct Case {
    std::vector<int> statuses;  // of the plain merge, then the ANSI one
    std::string warning;
  } cases[] = {
      {{0, 0}, ""},
      {{1, 0},
       "warning: the command interpreter C:\\COMMAND.COM (COMSPEC) ended with exit status 1 "
       "merging "
       "the hall of fame into BLT5: that bulletin may lack it"},
      {{1, 1},
       "warning: the command interpreter C:\\COMMAND.COM (COMSPEC) ended with exit status 1 "
       "merging "
       "the hall of fame into BLT5 and BLT5.ANS: those bulletins may lack it"},
      {{2, 137},
       "warning: the command interpreter C:\\COMMAND.COM (COMSPEC) ended with a failure merging "
       "the "
       "hall of fame into BLT5 (exit status 2) and BLT5.ANS (exit status 137): those bulletins may "
       "lack it"},
  };
  for (const Case& c : cases) {
    FakePlatform other;
    ProgramState s(other.platform);
    s.configuration = state.configuration;
    other.files.add("JUMPKING.SCR", kHallText);
    other.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
    std::size_t merge = 0;
    other.commands.action = [&](const FakeCommandInterpreter::Call&) {
      // The status is set during the call, so the plain merge and the ANSI one can end differently
      // in one run.
      other.commands.exitStatus = c.statuses[merge++];
    };
    writeScoreboards(s);
    EXPECT_EQ(merge, 2u);
    EXPECT_EQ(failedMergeWarning(s), c.warning);
  }
}

TEST_F(ScoreboardStepTest, InterpreterNotFoundLeavesTheBulletinUnmergedAndTheRunGoingOn) {
  useInterpreter();
  // A host error of this kind lets the run go on; those tried in the next test end it.
  fake.commands.result = hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  EXPECT_EQ(errorOfRun(), 0);

  ASSERT_EQ(fake.commands.calls.size(), 2u);
  // The ANSI part's own hall-of-fame test still finds the file.
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5.ANS"), kSingle + kEsc + "[0;37m" + kCrLf));
  EXPECT_EQ(fake.screen.printed, kWait + " ...\n\n\n..\n\n\n\n");
  EXPECT_EQ(unmergedWarning(state),
            "warning: the command interpreter C:\\COMMAND.COM (COMSPEC) could not be started; the "
            "hall of fame was not merged into BLT5 and BLT5.ANS");
}

TEST_F(ScoreboardStepTest, InterpreterThatCannotBeStartedEndsTheRun) {
  for (int number : {7, 51}) {
    SCOPED_TRACE(number);
    FakePlatform other;
    ProgramState s(other.platform);
    s.configuration = state.configuration;
    other.files.add("JUMPKING.SCR", kHallText);
    other.environment.values["COMSPEC"] = "/bin/command";
    other.commands.result = hostFailure(hostErrorKindNumbered(number), "cannot start");
    try {
      writeScoreboards(s);
      ADD_FAILURE() << "the run went on";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, number);
    }
    EXPECT_EQ(other.commands.calls.size(), 1u);
    EXPECT_FALSE(other.files.exists("BLT5.ANS"));
  }
}

TEST_F(ScoreboardStepTest, PathWithAnOperatorOrQuoteIsRefusedBeforeTheInterpreterSeesIt) {
  // The last entry is split because B is a hex digit: in one literal \x7FB would be read as a
  // single escape.
  const std::string bad[] = {"A<B",
                             "A>B",
                             "A|B",
                             "A&B",
                             "A^B",
                             "A\"B",
                             "A%B",
                             "A\tB",
                             "A\x7F"
                             "B"};
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    FakePlatform other;
    ProgramState s(other.platform);
    s.configuration = state.configuration;
    s.configuration.plainBulletinPath = path;
    other.files.add("JUMPKING.SCR", kHallText);
    other.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
    try {
      writeScoreboards(s);
      ADD_FAILURE() << "accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, 64);
    }
    // The path is refused before the report is written, so not even an empty file is left.
    EXPECT_FALSE(other.files.exists(path));
    EXPECT_TRUE(other.commands.calls.empty());
  }
}

TEST_F(ScoreboardStepTest, BadAnsiPathIsRefusedAfterThePlainBulletinIsMerged) {
  useInterpreter();
  state.configuration.ansiBulletinPath = "BLT5>NUL";
  EXPECT_EQ(errorOfRun(), 64);
  // Each path is tested only when its own bulletin's turn comes, so the plain one is already
  // complete.
  EXPECT_EQ(fake.commands.calls.size(), 1u);
  EXPECT_TRUE(fake.files.exists("BLT5"));
  EXPECT_FALSE(fake.files.exists("BLT5>NUL"));
}

TEST_F(ScoreboardStepTest, WithoutAnInterpreterAnyPathIsTakenAsItIs) {
  for (const char* comspec : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    FakePlatform other;
    ProgramState s(other.platform);
    s.configuration = state.configuration;
    s.configuration.plainBulletinPath = "My Bulletin & 100%";
    other.files.add("JUMPKING.SCR", kHallText);
    if (comspec) other.environment.values["COMSPEC"] = comspec;
    writeScoreboards(s);
    EXPECT_TRUE(endsWith(other.files.contents("My Bulletin & 100%"), kHallText));
    EXPECT_TRUE(other.commands.calls.empty());
  }
}

TEST_F(ScoreboardStepTest, FullDiskDuringTheBuiltInMergeIsError61AndKeepsTheReport) {
  fake.faults.beforeOperation = [&](int, const std::string& op) {
    // The disk fills just as the merge opens the bulletin, after the report itself has been
    // written.
    if (op == "open-append BLT5") fake.files.file("BLT5").full = true;
  };
  EXPECT_EQ(errorOfRun(), 61);
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5"), kSingle + kCrLf));
  EXPECT_FALSE(fake.files.exists("BLT5.ANS"));
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(ScoreboardStepTest, UnreadableHallOfFameDuringTheMergeEndsTheRunWithItsNumber) {
  int opens = 0;
  fake.faults.beforeOperation = [&](int k, const std::string& op) {
    // Counting opens lets the fault skip the existence test; k is the number of the operation
    // under way, so that very read fails.
    if (op == "open-read JUMPKING.SCR") ++opens;
    // The first open is the existence test; the second is the merge's own.
    if (opens == 2 && op == "read JUMPKING.SCR")
      fake.faults.failOperation(k, HostErrorKind::DeviceIoError);
  };
  EXPECT_EQ(errorOfRun(), 57);
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5"), kSingle + kCrLf));
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(ScoreboardStepTest, BulletinThatIsTheHallOfFameFileItselfIsRefused) {
  // Names match without regard to case, so this is the door's own file, and writing the bulletin
  // would destroy the text to be merged.
  state.configuration.plainBulletinPath = "jumpking.scr";
  EXPECT_EQ(errorOfRun(), 64);
  EXPECT_EQ(fake.files.contents("JUMPKING.SCR"), kHallText + "\x1A" + "left by an editor");
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(ScoreboardStepTest, BulletinGoneBeforeItsMergeLeavesTheNextHallOfFameTestUnaffected) {
  fake.faults.beforeOperation = [&](int, const std::string& op) {
    // The bulletin vanishes between its report and its merge; that gives no error and the ANSI
    // bulletin still gets the text.
    if (op == "open-append BLT5") fake.files.remove("BLT5");
  };
  EXPECT_EQ(errorOfRun(), 0);
  EXPECT_TRUE(endsWith(fake.files.contents("BLT5.ANS"), ansiTail()));
}

}  // namespace
}  // namespace jk
