/*
 * Runs the whole sequence on an in-memory platform with a missing or short Config file, checking
 * the exit status and that no file handle stays open.
 */
#include "startup/run_sequence.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "startup/run_sequence_fixture.h"

namespace jk {
namespace {

TEST(RunSequenceTest, AMissingConfigFileEndsWith52OnTheErrorScreenThenTheTitle) {
  FakePlatform fake;
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 52);
  // A second entry would mean the error screen itself returned a different number.
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].path, "JUMPKING.CFG");
  const std::string& printed = fake.screen.printed;
  // Position 0 because configuration is loaded before the credits, so nothing is printed earlier.
  EXPECT_EQ(printed.find("<clear>Oops!  Error  52 Occurred!\nPlease Fix! Sysrun message: (if any)\n"
                         "<clear>"),
            0u);
  EXPECT_NE(printed.find("Jumpking Door Version 3.0 Sysop Utility"), std::string::npos);
  EXPECT_EQ(printed.find("Searching"), std::string::npos);  // the scan never started
  EXPECT_EQ(fake.screen.model.row(), 18);
  // The error path still goes through endProgram, which finishes the screen once.
  EXPECT_EQ(fake.screen.finished, 1);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST(RunSequenceTest, AShortConfigFileEndsWith62) {
  FakePlatform fake;
  fake.files.add("JUMPKING.CFG", "only\r\nthree\r\nitems\r\n");
  RunResult result = run(fake.platform, "");
  EXPECT_EQ(result.exitStatus, 62);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

}  // namespace
}  // namespace jk
