// The whole-run fault loops over the host's own files, on a fresh directory of
// the disk for every run: the host's write, flush, close and rename sequence
// is under the faults too, and a failed run must leave no replacement file
// behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/posix/host_file_system.h"
#include "platform/posix/host_test_directory.h"
#include "startup/run_faults_fixture.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// A door on the disk, made the current directory while a run uses it.
class HostDoor : public FaultDoor {
 public:
  HostDoor() : home_(fs::current_path()) {}
  ~HostDoor() override { finish(); }
  HostDoor(const HostDoor&) = delete;
  HostDoor& operator=(const HostDoor&) = delete;

  FakePlatform& start(const DoorFiles& files) override {
    finish();
    directory_ = std::make_unique<HostTestDirectory>();
    for (const auto& [name, bytes] : files) directory_->put(name, bytes);
    fs::current_path(directory_->path());
    host_ = std::make_unique<HostFileSystem>(environment_);
    platform_ = std::make_unique<FakePlatform>(*host_);
    return *platform_;
  }
  DoorFiles contents() override {
    DoorFiles files;
    for (const auto& entry : fs::directory_iterator(directory_->path())) {
      std::string name = entry.path().filename().string();
      files[name] = entry.is_regular_file() ? directory_->contents(name) : "<not a file>";
    }
    return files;
  }
  void append(const std::string& name, const std::string& bytes) override {
    std::ofstream(directory_->path() / name, std::ios::binary | std::ios::app) << bytes;
  }
  int openHandles() override { return platform_->faults.openHandles(); }

 private:
  // The run's files are closed before its directory goes.
  void finish() {
    platform_.reset();
    host_.reset();
    fs::current_path(home_);
    directory_.reset();
  }

  fs::path home_;
  FakeEnvironment environment_;
  std::unique_ptr<HostTestDirectory> directory_;
  std::unique_ptr<HostFileSystem> host_;
  std::unique_ptr<FakePlatform> platform_;
};

// A smaller door than in memory, so that every operation still gets its turn
// in reasonable time: each run makes and fills a directory on the disk.
class HostRunFaultsTest : public ::testing::Test {
 protected:
  HostDoor door;
  faults::RunFaults faults{door, 30};
};

TEST_F(HostRunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(faults.cleanOperations(), 200);  // every Game file read, deleted or renamed
  faults.failEachOperation();
}

TEST_F(HostRunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  faults.crashAfterEachOperation();
}

TEST_F(HostRunFaultsTest, AnInterpreterThatCannotStartEndsTheRunUnlessItIsMissing) {
  faults.failEachInterpreterStart();
}

TEST(HostRunFaultsWebTest, AFailureAnywhereLeavesThePageAndTheStandingsWhole) {
  HostDoor door;
  faults::RunFaults faults{door, 8, faults::webOptions()};
  faults.failEachOperation();
  faults.crashAfterEachOperation();
}

}  // namespace
}  // namespace jk
