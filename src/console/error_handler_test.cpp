/*
 * Drives the error screen in two ways: through whole runs with one injected host fault, and by
 * direct calls of showErrorScreen on a fake platform. The direct tests that look in midway set a
 * hook that fires before a screen operation and use the count of recorded pauses to tell how far
 * the screen has come. Expected texts have doubled spaces because print form puts a blank on both
 * sides of a positive number. The last test checks the wording of errorReport alone.
 */
#include "console/error_handler.h"

#include <gtest/gtest.h>

#include "database/game_file_fixture.h"
#include "database/program_state.h"
#include "platform/clock.h"
#include "platform/fake/fake_platform.h"
#include "platform/screen_model_fixture.h"
#include "startup/run_sequence_fixture.h"

namespace jk {
namespace {

class ErrorHandlerTest : public ::testing::Test {
 protected:
  // The state is built over fake.platform, so fake has to be declared before it.
  FakePlatform fake;
  ProgramState state{fake.platform};
};

// Every number a failure of the host brings, at the opening of one Game file
// in a whole run: a missing file (53) is passed by and the survey goes on;
// any other number unwinds the run to the error screen, which shows it, and
// the run ends with it.
TEST(ErrorHandlerRunTest, EveryRaisedNumberUnwindsToTheErrorScreenButAMissingFile) {
  // The bound covers the whole enumeration only while InternalError stays its last enumerator.
  for (int k = 1; k <= static_cast<int>(HostErrorKind::InternalError); ++k) {
    const HostErrorKind kind = static_cast<HostErrorKind>(k);
    const int number = errorNumberOf(kind);
    FakePlatform fake;
    fake.files.add("JUMPKING.CFG", configFileBytes());
    fake.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "1", "3"));
    fake.files.add("JUMPKING.002", gameFileBytes("Cy", "Di", "2", "40"));
    // Only the opening of the second Game file fails, so Ann's game is already read and is the one
    // left to count when 53 is passed by.
    fake.faults.beforeOperation = [&fake, kind](int operation, const std::string& what) {
      if (what == "open-read JUMPKING.002") fake.faults.failOperation(operation, kind);
    };
    const RunResult result = run(fake.platform, "");
    // Stops here if the hook's operation name no longer matches, since the checks below would then
    // judge a run without a fault.
    ASSERT_TRUE(fake.faults.faultFired()) << number;
    const bool shown = fake.screen.printed.find("Oops!  Error  " + std::to_string(number) +
                                                " Occurred!") != std::string::npos;
    if (number == kFileNotFound) {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(fake.screen.printed.find("Oops!"), std::string::npos);
      EXPECT_EQ(fake.files.contents("JUMPKING.NDX").substr(0, 5), " 1 \r\n");  // Ann's alone
      continue;
    }
    EXPECT_EQ(result.exitStatus, number);
    EXPECT_TRUE(shown) << number << ": " << fake.screen.printed;
    ASSERT_FALSE(result.errors.empty()) << number;
    EXPECT_EQ(result.errors[0].number, number);
    EXPECT_EQ(result.errors[0].path, "JUMPKING.002") << number;
    EXPECT_FALSE(fake.files.exists("JUMPKING.NDX")) << number;  // the survey ended there
  }
}

TEST_F(ErrorHandlerTest, ErrorScreenShowsNumberHintPauseThenTitle) {
  struct Case {
    int number;
    const char* hint;
  };
  const Case cases[] = {
      {25, "Translation:  Device Fault!"},
      {27, "Is Your Printer out ot Paper?"},
      {57, "Serious Hardware Problem has occurred!"},
      {61, "Your Disk is Full!"},
      {64, "Enter the correct name for your .CFG file!"},
      {70, "Write-Protect tab is on your disk!"},
      {71, "Is your Drive door open?"},
      {72, "Computer says your disk if faulty.."},
      {52, ""},
      {62, ""},
      {75, ""},
  };
  for (const Case& c : cases) {
    FakePlatform f;
    ProgramState s(f.platform);
    f.screen.setColour(14);  // the colour the failing stage left
    EXPECT_EQ(showErrorScreen(s, RunTimeError{c.number, "", "", ""}), c.number);
    EXPECT_EQ(f.speaker.beeps, 1);
    std::string expected = "<clear>Oops!  Error  " + std::to_string(c.number) +
                           " Occurred!\nPlease Fix! Sysrun message: (if any)\n";
    if (*c.hint) expected += std::string(c.hint) + "\n";
    // The seven extra characters are the title screen's clear mark. Finding it straight after the
    // expected lines proves that a number without a hint, such as 52, prints no third line.
    EXPECT_EQ(f.screen.printed.substr(0, expected.size() + 7), expected + "<clear>") << c.number;
    ASSERT_FALSE(f.clock.pauses.empty());
    // Only the first pause belongs to the error screen; the later ones come from typing the
    // slogan.
    EXPECT_EQ(f.clock.pauses.front(), kErrorPauseTicks);
    EXPECT_EQ(f.screen.model.row(), 18);
    EXPECT_EQ(f.screen.model.colour(), 7);
  }
}

TEST_F(ErrorHandlerTest, ErrorScreenRowsAreDrawnInTheCurrentColour) {
  fake.screen.setColour(14);
  bool looked = false;
  fake.screen.beforeOperation = [&] {
    // Look at the error screen just before the title screen clears it.
    if (fake.clock.pauses.size() == 1) {
      // Expectations in a hook that never fires would pass unnoticed, so the test checks this flag
      // at its end.
      looked = true;
      EXPECT_EQ(rowText(fake.screen.model, 1).substr(0, 26), "Oops!  Error  62 Occurred!");
      EXPECT_EQ(fake.screen.model.cell(1, 1).colour, 14);
      EXPECT_TRUE(fake.screen.model.blankRow(3));
      fake.screen.beforeOperation = nullptr;
    }
  };
  showErrorScreen(state, RunTimeError{62, "", "", ""});
  EXPECT_TRUE(looked) << "the title screen never followed the pause";
}

TEST_F(ErrorHandlerTest, AnErrorOnTheErrorScreenEndsAtOnce) {
  fake.screen.beforeOperation = [&] {
    if (fake.clock.pauses.size() == 1) {
      // Removed before raising, so that the one-line report can use the same screen without
      // raising again.
      fake.screen.beforeOperation = nullptr;
      raiseRunTimeError(RunTimeError{53, "", "", ""});
    }
  };
  // The nested 53 replaces 61 as the exit status. The report says 12 because the step moves on
  // from 11 once the pause is over, just before the title screen is called.
  EXPECT_EQ(showErrorScreen(state, RunTimeError{61, "", "", ""}), 53);
  EXPECT_NE(fake.screen.printed.find("\nError 53  at pgm-ctr: 12 \n"), std::string::npos)
      << fake.screen.printed;
  EXPECT_EQ(fake.screen.model.colour(), 7);
}

TEST_F(ErrorHandlerTest, ReportLineNamesNumberOperationFileAndReason) {
  EXPECT_EQ(errorReport(RunTimeError{61, "writing", "BLT5.ANS", "No space left on device"}),
            "jksysop: error 61 writing BLT5.ANS: No space left on device");
  EXPECT_EQ(errorReport(RunTimeError{62, "reading", "JUMPKING.003", "input past end"}),
            "jksysop: error 62 reading JUMPKING.003: input past end");
}

}  // namespace
}  // namespace jk
