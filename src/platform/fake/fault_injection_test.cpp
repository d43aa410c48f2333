/*
 * Checks the fault-injecting wrappers against the in-memory fakes: operation numbering and
 * logging, one-off and lasting failures, the simulated crash, the hook, and failed program starts.
 * Most file tests go through replace(), whose open, write and close count as operations 1, 2 and 3
 * on a fresh fixture, and the armed numbers rely on that order. Results are then read from the
 * fakes underneath, which adds nothing to the count.
 */
#include "platform/fake/fault_injection.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

class FaultInjectionTest : public ::testing::Test {
 protected:
  FaultInjectionTest() { fake.files.add("OLD", "old bytes"); }

  // Replaces OLD with "new" through the wrapper; the first error number, or 0.
  int replace() {
    FileHandle h = -1;
    if (auto e = fake.faults.open("OLD", OpenMode::kReplace, h)) return errorNumberOf(e);
    if (auto e = fake.faults.write(h, "new")) {
      // A failed write leaves the handle open, so it is given up here. A failed close has already
      // released it and needs no discard.
      fake.faults.discard(h);
      return errorNumberOf(e);
    }
    return errorNumberOf(fake.faults.close(h));
  }

  FakePlatform fake;
};

TEST_F(FaultInjectionTest, LogsEveryOperationWithThePathItsHandleWasOpenedWith) {
  EXPECT_EQ(replace(), 0);
  FileHandle h = -1;
  // The lower-case name still finds OLD, but the log keeps the spelling passed to open, hence
  // "identify old" below.
  ASSERT_FALSE(fake.faults.open("old", OpenMode::kRead, h));
  FileIdentity identity;
  EXPECT_FALSE(fake.faults.identify(h, identity));
  EXPECT_TRUE(identity.known);
  fake.faults.discard(h);
  PathPlace place;
  EXPECT_FALSE(fake.faults.locatePath("OLD", place));
  EXPECT_EQ(errorNumberOf(fake.faults.renameFile("OLD", "NEW")), 0);
  EXPECT_EQ(fake.faults.log(),
            (std::vector<std::string>{"open-replace OLD", "write OLD", "close OLD", "open-read old",
                                      "identify old", "locate OLD", "rename OLD NEW"}));
  EXPECT_EQ(fake.files.contents("NEW"), "new");
  EXPECT_FALSE(fake.faults.faultFired());
}

TEST_F(FaultInjectionTest, AFailedCloseReleasesTheHandleAndLeavesTheOldFile) {
  // Operation 3 is the close, after the new bytes were written; they are pending until a close
  // succeeds, so OLD keeps its contents.
  fake.faults.failOperation(3, HostErrorKind::PermissionDenied);
  EXPECT_EQ(replace(), 70);
  EXPECT_TRUE(fake.faults.faultFired());
  EXPECT_EQ(fake.files.contents("OLD"), "old bytes");
  EXPECT_EQ(fake.files.openHandles(), 0);
  EXPECT_EQ(fake.faults.openHandles(), 0);
  EXPECT_EQ(replace(), 0);  // once only
  EXPECT_EQ(fake.files.contents("OLD"), "new");
}

TEST_F(FaultInjectionTest, FailingFromAnOperationOnFailsEveryOneAfterIt) {
  // The first replace opens (1) and fails its write (2); the discard is not counted, so the second
  // replace fails at its open (3).
  fake.faults.failFrom(2, HostErrorKind::DeviceIoError);
  EXPECT_EQ(replace(), 57);
  EXPECT_EQ(replace(), 57);
  EXPECT_EQ(fake.faults.operationCount(), 3);  // the second open failed too
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(FaultInjectionTest, ACrashStrikesAfterTheOperationHasTakenEffect) {
  fake.faults.crashAfter(1);
  EXPECT_THROW((void)fake.faults.renameFile("OLD", "NEW"), SimulatedCrash);
  EXPECT_TRUE(fake.files.exists("NEW"));
  fake.faults.crashAfter(0);
  EXPECT_EQ(errorNumberOf(fake.faults.renameFile("NEW", "OLD")), 0);
}

TEST_F(FaultInjectionTest, TheHookSeesEachOperationAndMayFailIt) {
  std::vector<int> seen;
  fake.faults.beforeOperation = [&](int k, const std::string& op) {
    seen.push_back(k);
    // The hook runs before the armed number is compared, so arming k here fails operation k
    // itself. No close follows the failed write, so seen ends at 2.
    if (op == "write OLD") fake.faults.failOperation(k, HostErrorKind::DiskFull);
  };
  EXPECT_EQ(replace(), 61);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(fake.files.contents("OLD"), "old bytes");
}

TEST_F(FaultInjectionTest, TheArmedStartOfAProgramFailsWithoutRunningIt) {
  fake.commandFaults.failStart(2, HostErrorKind::OutOfMemory);
  auto start = [&] {
    int exitStatus = 0;
    // The null output is never called, because outputText is empty here.
    return errorNumberOf(fake.commandFaults.run("C:\\COMMAND.COM", {"/C"}, nullptr, exitStatus));
  };
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(start(), 7);
  EXPECT_EQ(start(), 0);
  // Start 2 is refused in the wrapper, so the fake records only starts 1 and 3.
  EXPECT_EQ(fake.commands.calls.size(), 2u);
  EXPECT_EQ(fake.commandFaults.starts(), 3);
  EXPECT_TRUE(fake.commandFaults.faultFired());
}

}  // namespace
}  // namespace jk
