/*
 * Checks that a noted signal stops the work between two operations: single file operations, pauses
 * of the clock, and whole runs stopped at one point after another. Each test hands its own signal
 * variable to the wrappers by reference, so no real signal is raised and gInterruptingSignal is
 * left alone. In the file tests a fault-injecting file system lies beneath the interruptible one,
 * where it sees only the operations that were let through; its hook can also set the signal in the
 * middle of a run.
 */
#include "platform/interruption.h"

#include <gtest/gtest.h>

#include <functional>

#include "database/game_file_fixture.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fault_injection.h"
#include "startup/run_sequence_fixture.h"

namespace jk {
namespace {

TEST(InterruptionTest, NoOperationIsBegunOnceASignalIsNoted) {
  FakeFileSystem fake;
  fake.add("JUMPKING.001", "game");
  FaultInjectingFileSystem counted(fake);
  volatile std::sig_atomic_t signal = 0;
  InterruptibleFileSystem files(counted, signal);
  FileHandle reading = 0, replacing = 0;
  // Both files are opened while the signal is still 0, because reading, writing, closing and
  // discarding need a handle to work on. A HostError tests true on failure, so ASSERT_FALSE asks
  // for success.
  ASSERT_FALSE(files.open("JUMPKING.001", OpenMode::kRead, reading));
  ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, replacing));
  ASSERT_FALSE(files.write(replacing, "half"));
  signal = 15;
  // The check throws before the lower file system is asked, so BLT5.TXT and OLD need not exist and
  // no result is looked at. An operation added to FileSystem is covered only once it has an entry
  // here.
  const std::function<void()> refused[] = {
      [&] { files.changeDirectory("/"); },
      [&] { files.lockDirectory(); },
      [&] {
        FileHandle h;
        files.open("JUMPKING.001", OpenMode::kRead, h);
      },
      [&] {
        FileHandle h;
        files.open("BLT5.TXT", OpenMode::kWrite, h);
      },
      [&] {
        FileHandle h;
        files.open("BLT5.TXT", OpenMode::kAppend, h);
      },
      [&] {
        FileHandle h;
        files.open("JUMPKING.NDX", OpenMode::kReplace, h);
      },
      [&] {
        char buffer[4];
        std::size_t got;
        files.read(reading, buffer, sizeof buffer, got);
      },
      [&] { files.write(replacing, " more"); },
      [&] {
        FileIdentity id;
        files.identify(reading, id);
      },
      [&] {
        PathPlace place;
        files.locatePath("JUMPKING.001", place);
      },
      [&] { files.deleteFile("JUMPKING.001", {}); },
      [&] { files.renameFile("JUMPKING.001", "JUMPKING.002"); },
      [&] { files.moveFile("JUMPKING.001", {}, "OLD/JUMPKING.001"); },
  };
  int before = counted.operationCount();
  for (const auto& operation : refused) {
    try {
      operation();
      // The loop takes its elements by reference, so the difference of the addresses is the index
      // in the array.
      ADD_FAILURE() << "operation " << (&operation - refused) << " was begun";
    } catch (const Interrupted& interrupted) {
      EXPECT_EQ(interrupted.signal, 15);
    }
  }
  EXPECT_EQ(counted.operationCount(), before);
  // What is open can still be put away: the half-written Index goes unused.
  files.discard(replacing);
  EXPECT_FALSE(files.close(reading));
  EXPECT_FALSE(fake.exists("JUMPKING.NDX"));
  EXPECT_EQ(fake.contents("JUMPKING.001"), "game");
  EXPECT_EQ(fake.openHandles(), 0);
}

// Pauses at the clock's hand; the signal comes in the middle of the second.
class SignalledClock : public FakeClock {
 public:
  explicit SignalledClock(volatile std::sig_atomic_t& signal) : signal_(signal) {}
  void pause(int ticks) override {
    FakeClock::pause(ticks);
    // The pause is recorded before this test, so the size is 2 within the second call. The signal
    // is then set before the pause returns, as if it had come during the wait.
    if (pauses.size() == 2) signal_ = 2;
  }

 private:
  volatile std::sig_atomic_t& signal_;
};

TEST(InterruptionTest, APauseThatASignalEndsStopsTheRunThere) {
  volatile std::sig_atomic_t signal = 0;
  SignalledClock live(signal);
  InterruptibleClock clock(live, signal);
  clock.pause(18);
  // The check before this pause passes and the one after it throws. The third call throws at its
  // first check, so the clock beneath records two pauses and not three.
  EXPECT_THROW(clock.pause(18), Interrupted);
  EXPECT_THROW(clock.pause(1), Interrupted);  // and none begins after it
  EXPECT_EQ(live.pauses.size(), 2u);
  EXPECT_EQ(clock.dateText(), "12-22-2026");  // reading the clock is no operation
}

TEST(InterruptionTest, ARunStoppedAfterAnyFileOperationLeavesTheIndexWhole) {
  // It must differ from the Index that a run writes, or finding one of the two after a stop would
  // prove nothing; the ASSERT_NE below makes sure of it.
  const std::string oldIndex = " 1 \r\n\"old\",\"index\",\"\",\" 1\"\r\n";
  auto door = [&](FakeFileSystem& files) {
    files.add("JUMPKING.CFG", configFileBytes("20", "BLT5.TXT"));
    files.add("JUMPKING.NDX", oldIndex);
    // The gaps in the numbers give the run a renumbering to be stopped in.
    for (int n : {1, 2, 4, 7}) {
      std::string bytes = "Player " + std::to_string(n) + "\r\nRival\r\n" + (n == 2 ? "4" : "1") +
                          ",0,0,0,9\r\nfour\r\nfive\r\nITEM\r\n";
      for (int row = 0; row < 8; ++row) bytes += "0,1,0,1,0,1,0,1\r\n";
      files.add("JUMPKING.00" + std::to_string(n), bytes);
    }
  };
  FakePlatform clean;
  door(clean.files);
  const RunResult done = run(clean.platform, "");
  ASSERT_EQ(done.exitStatus, 0);
  const std::string newIndex = clean.files.contents("JUMPKING.NDX");
  ASSERT_NE(newIndex, oldIndex);
  // Closing is let through, so a signal after the last other operation is too
  // late to stop anything.
  int lastStoppable = 0;
  // The log counts from 0 and the operations from 1: if the last entry that is no close is
  // log()[41], lastStoppable is 42. The loop below ends at 41, since a signal noted during
  // operation 42 meets no later check.
  for (std::size_t i = 0; i < clean.faults.log().size(); ++i)
    if (clean.faults.log()[i].rfind("close ", 0) != 0) lastStoppable = static_cast<int>(i) + 1;
  for (int k = 1; k < lastStoppable; ++k) {
    FakePlatform fake;
    door(fake.files);
    volatile std::sig_atomic_t signal = 0;
    // The hook runs beneath the wrapper, after operation k has passed its check, so the throw
    // comes at the next operation that is checked.
    fake.faults.beforeOperation = [&](int n, const std::string&) {
      if (n == k) signal = 1;
    };
    InterruptibleFileSystem files(fake.faults, signal);
    // Only the files are wrapped: the clock and the commands are the plain fakes, so a stop can
    // come only from a file operation.
    Platform platform{files,        fake.screen,   fake.clock,
                      fake.speaker, fake.commands, fake.environment};
    // Not a run-time error: the run neither shows an error screen nor goes on.
    const RunResult stopped = run(platform, "");
    EXPECT_EQ(stopped.signal, 1) << "after operation " << k;
    // 128 + 1, the shell's way of showing an end by signal 1.
    EXPECT_EQ(stopped.exitStatus, 129) << "after operation " << k;
    EXPECT_TRUE(stopped.errors.empty()) << "after operation " << k;
    std::string index = fake.files.contents("JUMPKING.NDX");
    EXPECT_TRUE(index == oldIndex || index == newIndex) << "after operation " << k;
    EXPECT_EQ(fake.screen.finished, 0) << "after operation " << k;
    EXPECT_EQ(fake.screen.printed.find("Oops"), std::string::npos) << "after operation " << k;
    // What it tells the log it did is what a whole run does first; a run
    // stopped after the renumbering rebuilt the Index before it ended.
    RunChanges told = stopped.summary.changes;
    // A stopped run may have written its Index earlier than a whole run does. If the whole run's
    // changes were A, B, C, Index and the stopped one tells A, B, Index, dropping the last leaves
    // A, B, which can be compared place by place.
    if (!told.empty() && told.back().kind == RunChange::Kind::kIndexWritten &&
        told.size() < done.summary.changes.size()) {
      EXPECT_EQ(index, newIndex) << "after operation " << k;
      told.pop_back();
    }
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_LE(told.size(), done.summary.changes.size()) << "after operation " << k;
    for (std::size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].kind, done.summary.changes[i].kind) << "after operation " << k;
      EXPECT_EQ(told[i].file, done.summary.changes[i].file) << "after operation " << k;
    }
  }
}

}  // namespace
}  // namespace jk
