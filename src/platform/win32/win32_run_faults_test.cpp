// The whole-run fault loops over the Win32 host's own files, on a fresh
// directory for every run: a failure at every file operation in turn and a
// crash after every operation in turn go through the host's opens, writes,
// replacements, deletes and renames. The door is small, each run making and
// filling a directory of its own.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_test_directory.h"
#include "startup/run_faults_fixture.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// A door on the disk, made the current directory while a run uses it.
class Win32Door : public FaultDoor {
 public:
  Win32Door() : home_(fs::current_path()) {}
  ~Win32Door() override { finish(); }
  Win32Door(const Win32Door&) = delete;
  Win32Door& operator=(const Win32Door&) = delete;

  FakePlatform& start(const DoorFiles& files, const DoorFiles& = {}) override {
    finish();
    directory_ = freshTestDirectory(L"jf");
    for (const auto& [name, bytes] : files)
      std::ofstream(directory_ / name, std::ios::binary) << bytes;
    fs::current_path(directory_);
    host_ = std::make_unique<Win32FileSystem>();
    platform_ = std::make_unique<FakePlatform>(*host_);
    return *platform_;
  }
  DoorFiles contents() override {
    DoorFiles files;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      std::string name = entry.path().filename().string();
      if (name == kLockName) continue;  // the run's own, gone with the run
      if (!entry.is_regular_file()) {
        files[name] = "<not a file>";
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[name] = bytes.str();
    }
    return files;
  }
  // The host reports no steps inside its operations: a crash comes between
  // them only.
  void afterStep(std::function<void()>) override {}
  void append(const std::string& name, const std::string& bytes) override {
    std::ofstream(directory_ / name, std::ios::binary | std::ios::app) << bytes;
  }
  int openHandles() override { return platform_->faults.openHandles(); }

 private:
  static constexpr const char* kLockName = ".jksysop.lock";

  // The run's files are closed before its directory goes.
  void finish() {
    platform_.reset();
    host_.reset();
    fs::current_path(home_);
    if (directory_.empty()) return;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory_, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(directory_, ignored);
    directory_.clear();
  }

  fs::path home_;
  fs::path directory_;
  std::unique_ptr<Win32FileSystem> host_;
  std::unique_ptr<FakePlatform> platform_;
};

constexpr int kGames = 12;

class Win32RunFaultsTest : public ::testing::TestWithParam<int> {
 protected:
  Win32Door door;
  faults::RunFaults faults{door, kGames, {}, {GetParam(), faults::kShards}};
};

TEST_P(Win32RunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(faults.cleanOperations(), 60);  // every Game file read, deleted or renamed
  faults.failEachOperation();
}

TEST_P(Win32RunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, Win32RunFaultsTest, faults::everyShard(), faults::shardName);

TEST(Win32RunFaultsInterpreterTest, AnInterpreterThatCannotStartEndsTheRunUnlessItIsMissing) {
  Win32Door door;
  faults::RunFaults faults{door, kGames};
  faults.failEachInterpreterStart();
}

class Win32RunFaultsWebTest : public ::testing::TestWithParam<int> {};

TEST_P(Win32RunFaultsWebTest, AFailureAnywhereLeavesThePageAndTheStandingsWhole) {
  Win32Door door;
  faults::RunFaults faults{door, 6, faults::webOptions(), {GetParam(), faults::kShards}};
  faults.failEachOperation();
  faults.crashAfterEachOperation();
}

INSTANTIATE_TEST_SUITE_P(Shards, Win32RunFaultsWebTest, faults::everyShard(), faults::shardName);

}  // namespace
}  // namespace jk
