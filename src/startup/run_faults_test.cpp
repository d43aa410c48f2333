// A complete run on a rich door directory in memory with a failure at every
// file operation in turn, a crash after every operation in turn (archiving
// too), memory running out and a signal at every operation in turn, and a
// failure to start the command interpreter at each merge.
#include <gtest/gtest.h>

#include "startup/run_faults_fixture.h"

namespace jk {
namespace {

class RunFaultsTest : public ::testing::Test {
 protected:
  FakeDoor door;
  faults::RunFaults faults{door, 110};
};

TEST_F(RunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(faults.cleanOperations(), 500);  // every Game file read, deleted or renamed
  faults.failEachOperation();
}

TEST_F(RunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  faults.crashAfterEachOperation();
}

TEST_F(RunFaultsTest, MemoryRunningOutAnywhereIsError7AndLeavesAConsistentDoor) {
  faults.exhaustMemoryAtEachOperation();
}

TEST_F(RunFaultsTest, ASignalAnywhereStopsTheRunWithTheIndexOfTheGamesAsTheyAre) {
  faults.interruptAtEachOperation();
}

TEST_F(RunFaultsTest, AnInterpreterThatCannotStartEndsTheRunUnlessItIsMissing) {
  faults.failEachInterpreterStart();
}

// With the web page and the standings: a failure while writing either leaves
// yesterday's file whole and ends the run with that failure.
TEST(RunFaultsWebTest, AFailureAnywhereLeavesThePageAndTheStandingsWhole) {
  FakeDoor door;
  faults::RunFaults faults{door, 12, faults::webOptions()};
  faults.failEachOperation();
  faults.crashAfterEachOperation();
}

// The finished games copied to another volume: a crash after any operation or
// any step of a copy, then a clean run, leaves each game once and whole in the
// door or the archive, and nothing else in the archive.
TEST(ArchiveRunFaultsTest, ACleanRunAfterACrashAnywhereInAnArchivingRunLeavesEachGameOnce) {
  FakeDoor door(true);
  faults::RunFaults faults(door, 110, faults::archiving(door));
  ASSERT_GT(faults.cleanSteps(), 20 * 7);  // every finished game copied, step by step
  faults.crashAfterEachOperation();
}

}  // namespace
}  // namespace jk
