// A complete run on a rich door directory in memory with a failure at every
// file operation in turn, a crash after every operation in turn (archiving
// too), memory running out and a signal at every operation in turn, and a
// failure to start the command interpreter at each merge. Each loop is cut
// into shards, so that the test runner spreads its turns over the cores.
#include <gtest/gtest.h>

#include "startup/run_faults_fixture.h"

namespace jk {
namespace {

// Every number from 1 to 130 but the gaps.
constexpr int kGames = 108;

class RunFaultsTest : public ::testing::TestWithParam<int> {
 protected:
  FakeDoor door;
  faults::RunFaults faults{door, kGames, {}, {GetParam(), faults::kShards}};
};

TEST_P(RunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(faults.cleanOperations(), 500);  // every Game file read, deleted or renamed
  faults.failEachOperation();
}

TEST_P(RunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  faults.crashAfterEachOperation();
}

TEST_P(RunFaultsTest, MemoryRunningOutAnywhereIsError7AndLeavesAConsistentDoor) {
  faults.exhaustMemoryAtEachOperation();
}

TEST_P(RunFaultsTest, ASignalAnywhereStopsTheRunWithTheIndexOfTheGamesAsTheyAre) {
  faults.interruptAtEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, RunFaultsTest, faults::everyShard(), faults::shardName);

TEST(RunFaultsInterpreterTest, AnInterpreterThatCannotStartEndsTheRunUnlessItIsMissing) {
  FakeDoor door;
  faults::RunFaults faults{door, kGames};
  faults.failEachInterpreterStart();
}

// With the web page and the standings: a failure while writing either leaves
// yesterday's file whole and ends the run with that failure.
class RunFaultsWebTest : public ::testing::TestWithParam<int> {};

TEST_P(RunFaultsWebTest, AFailureAnywhereLeavesThePageAndTheStandingsWhole) {
  FakeDoor door;
  faults::RunFaults faults{door, 12, faults::webOptions(), {GetParam(), faults::kShards}};
  faults.failEachOperation();
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, RunFaultsWebTest, faults::everyShard(), faults::shardName);

// The finished games copied to another volume: a crash after any operation or
// any step of a copy, then a clean run, leaves each game once and whole in the
// door or the archive, and nothing else in the archive.
class ArchiveRunFaultsTest : public ::testing::TestWithParam<int> {};

TEST_P(ArchiveRunFaultsTest, ACleanRunAfterACrashAnywhereInAnArchivingRunLeavesEachGameOnce) {
  FakeDoor door(true);
  faults::RunFaults faults(door, kGames, faults::archiving(door), {GetParam(), faults::kShards});
  ASSERT_GT(faults.cleanSteps(), 20 * 7);  // every finished game copied, step by step
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, ArchiveRunFaultsTest, faults::everyShard(), faults::shardName);

}  // namespace
}  // namespace jk
