// The whole-run fault loops over the host's own files, on a fresh directory of
// the disk for every run: the host's write, flush, close and rename sequence
// is under the faults too, and a failed run must leave no replacement file
// behind. With an archive on a tmpfs of the test's own, the crash loop goes
// through the host's copy across file systems, step by step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_test_directory.h"
#include "startup/run_faults_fixture.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// A door on the disk, made the current directory while a run uses it; its
// archive, when it has one, on another file system.
class PosixDoor : public FaultDoor {
 public:
  PosixDoor() : home_(fs::current_path()) {}
  explicit PosixDoor(const PrivateFileSystem& archiveVolume)
      : home_(fs::current_path()), archive_(archiveVolume.directory() / "ARC") {}
  ~PosixDoor() override { finish(); }
  PosixDoor(const PosixDoor&) = delete;
  PosixDoor& operator=(const PosixDoor&) = delete;

  FakePlatform& start(const DoorFiles& files, const DoorFiles& archived = {}) override {
    finish();
    directory_ = std::make_unique<PosixTestDirectory>();
    for (const auto& [name, bytes] : files) directory_->put(name, bytes);
    if (!archive_.empty()) {
      fs::remove_all(archive_);
      fs::create_directory(archive_);
      for (const auto& [name, bytes] : archived)
        std::ofstream(fs::path(archive_) / name, std::ios::binary) << bytes;
    }
    fs::current_path(directory_->path());
    host_ = std::make_unique<PosixFileSystem>(environment_);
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
  std::string archive() const override { return archive_; }
  DoorFiles archiveContents() override {
    DoorFiles files;
    if (archive_.empty()) return files;
    for (const auto& entry : fs::directory_iterator(archive_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[entry.path().filename().string()] = bytes.str();
    }
    return files;
  }
  void afterStep(std::function<void()> step) override {
    if (step)
      host_->observeSteps([step](const std::string&) { step(); });
    else
      host_->observeSteps(nullptr);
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
  std::string archive_;
  FakeEnvironment environment_;
  std::unique_ptr<PosixTestDirectory> directory_;
  std::unique_ptr<PosixFileSystem> host_;
  std::unique_ptr<FakePlatform> platform_;
};

// A smaller door than in memory, so that every operation still gets its turn
// in reasonable time: each run makes and fills a directory on the disk.
constexpr int kGames = 30;

class PosixRunFaultsTest : public ::testing::TestWithParam<int> {
 protected:
  PosixDoor door;
  faults::RunFaults faults{door, kGames, {}, {GetParam(), faults::kShards}};
};

TEST_P(PosixRunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(faults.cleanOperations(), 200);  // every Game file read, deleted or renamed
  faults.failEachOperation();
}

TEST_P(PosixRunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, PosixRunFaultsTest, faults::everyShard(), faults::shardName);

TEST(PosixRunFaultsInterpreterTest, AnInterpreterThatCannotStartEndsTheRunUnlessItIsMissing) {
  PosixDoor door;
  faults::RunFaults faults{door, kGames};
  faults.failEachInterpreterStart();
}

class PosixRunFaultsWebTest : public ::testing::TestWithParam<int> {};

TEST_P(PosixRunFaultsWebTest, AFailureAnywhereLeavesThePageAndTheStandingsWhole) {
  PosixDoor door;
  faults::RunFaults faults{door, 8, faults::webOptions(), {GetParam(), faults::kShards}};
  faults.failEachOperation();
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, PosixRunFaultsWebTest, faults::everyShard(), faults::shardName);

// Every finished game copied to a tmpfs: a crash after any operation, or
// inside one after any step of a copy or of the Index's replacement, then a
// clean run, leaves each game once and whole in the door or the archive.
class PosixArchiveFaultsTest : public ::testing::TestWithParam<int> {};

TEST_P(PosixArchiveFaultsTest, ACleanRunAfterACrashAnywhereInAnArchivingRunLeavesEachGameOnce) {
  PrivateFileSystem other;
  if (!other.available()) GTEST_SKIP() << "no file system of the test's own: " << other.reason();
  PosixDoor door(other);
  faults::RunFaults faults(door, kGames, faults::archiving(door), {GetParam(), faults::kShards});
  ASSERT_GT(faults.cleanSteps(), 6 * 6);  // every finished game copied, step by step
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, PosixArchiveFaultsTest, faults::everyShard(), faults::shardName);

}  // namespace
}  // namespace jk
