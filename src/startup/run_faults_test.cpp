// A complete run on a rich door directory with a failure at every file
// operation in turn, and a crash after every operation in turn: whatever fails
// and wherever, no Game file is lost, duplicated or changed, and the Index file
// is the old one or the new one, whole.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "database/game_files.h"
#include "platform/fake/fake_platform.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

constexpr const char* kOldIndex =
    " 2 \r\n\"old\",\"index\",\"PL1\",\" 1\"\r\n\"x\",\"y\",\"\",\" 2\"\r\n";

struct Game {
  std::string name;
  std::string bytes;
  bool finished;
};

// 110 Game files between 1 and 130, a fifth of them finished, with gaps.
std::vector<Game> richGames() {
  std::vector<Game> games;
  for (int n = 1; n <= 130; ++n) {
    if (n % 6 == 3) continue;  // a gap
    if (static_cast<int>(games.size()) == 110) break;
    int status = n % 5 == 0 ? 4 : n % 3;
    std::string bytes = "Player " + std::to_string(n) + "\r\n" +
                        (n % 7 == 0 ? std::string("**") : "Rival " + std::to_string(n)) + "\r\n" +
                        std::to_string(status) + ",0,0,0," + std::to_string(n * 3) +
                        "\r\nline four of " + std::to_string(n) + "\r\nline five\r\nITEM\r\n";
    for (int row = 0; row < 8; ++row) bytes += "0,1,0,1,0,1,0,1\r\n";
    games.push_back({gameFileName(static_cast<float>(n)), bytes, status == 4});
  }
  return games;
}

std::string configFile() {
  std::string text = "Sysop\r\nFault Test BBS\r\nf3\r\nf4\r\n130\r\nBLT5.TXT\r\nBLT5.ANS\r\n";
  for (int i = 1; i <= 25; ++i) text += "door line " + std::to_string(i) + "\r\n";
  return text;
}

void setUpDoor(FakeFileSystem& files, const std::vector<Game>& games) {
  files.add("JUMPKING.CFG", configFile());
  files.add("JUMPKING.SCR",
            "\x1b[0;36mHall of fame\r\n1. Player 1\r\n\x1a"
            "after the end");
  files.add("JUMPKING.NDX", kOldIndex);
  for (const Game& g : games) files.add(g.name, g.bytes);
}

bool isGameFileName(const std::string& name) {
  return name.size() == 12 && name.rfind("JUMPKING.", 0) == 0 &&
         name.find_first_not_of("0123456789", 9) == std::string::npos;
}

class RunFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    games = richGames();
    FakePlatform clean;
    setUpDoor(clean.files, games);
    RunResult result = run(clean.platform, "");
    ASSERT_EQ(result.exitStatus, 0);
    cleanOperations = clean.files.operationCount();
    cleanIndex = clean.files.contents("JUMPKING.NDX");
    for (const auto& [name, file] : clean.files.files())
      if (isGameFileName(name)) newNameOf[file.bytes] = name;
    cleanFiles = clean.files.files();
    cleanLog = clean.files.log();
  }

  // Every Game file that existed is deleted only if finished, and otherwise
  // present exactly once, unchanged, under its old or its new number; the ones
  // renamed come first in game order unless a rename was passed by.
  // When not strict (a Game file was passed by as missing) the run numbers the
  // games it saw, so only loss and duplication are checked.
  void checkGameFiles(const FakeFileSystem& files, const std::string& what, bool strict) {
    std::map<std::string, std::string> where;  // bytes -> name
    for (const auto& [name, file] : files.files()) {
      if (!isGameFileName(name)) continue;
      auto [it, fresh] = where.emplace(file.bytes, name);
      ASSERT_TRUE(fresh) << what << ": a Game file is there twice: " << name << " " << it->second;
    }
    bool seenOld = false;
    for (const Game& g : games) {
      auto it = where.find(g.bytes);
      if (it == where.end()) {
        ASSERT_TRUE(g.finished) << what << ": lost " << g.name;
        continue;
      }
      ASSERT_FALSE(g.finished && it->second != g.name) << what << ": finished game moved";
      if (g.finished || !strict) continue;
      const std::string& newName = newNameOf.at(g.bytes);
      ASSERT_TRUE(it->second == g.name || it->second == newName)
          << what << ": " << g.name << " found as " << it->second;
      if (g.name == newName) continue;
      if (it->second == g.name) seenOld = true;
      ASSERT_FALSE(seenOld && it->second == newName)
          << what << ": renamed out of order: " << g.name;
    }
  }

  std::vector<Game> games;
  int cleanOperations = 0;
  std::string cleanIndex;
  std::map<std::string, std::string> newNameOf;
  std::map<std::string, FakeFileSystem::File> cleanFiles;
  std::vector<std::string> cleanLog;
};

TEST_F(RunFaultsTest, AFailureAtAnyOperationLosesNoGameAndLeavesTheIndexWhole) {
  ASSERT_GT(cleanOperations, 500);  // every Game file read, deleted or renamed
  int runs = 0;
  for (int k = 1; k <= cleanOperations + 1; ++k) {
    // Until it fails, a run does what the clean run did: operation k is the
    // same, and decides which failures apply to it.
    std::string operation = k <= cleanOperations ? cleanLog[k - 1] : "";
    bool opens = operation.rfind("open", 0) == 0 || operation.rfind("delete", 0) == 0 ||
                 operation.rfind("rename", 0) == 0;
    std::vector<int> numbers = {61, 75, 57};
    if (opens) numbers.push_back(53);
    if (operation.rfind("rename", 0) == 0) numbers.push_back(58);

    for (int number : numbers) {
      FakePlatform fake;
      setUpDoor(fake.files, games);
      fake.files.failOperation(k, number);
      RunResult result = run(fake.platform, "");
      ++runs;
      std::string what = "operation " + std::to_string(k) + " (" + operation + ") failing with " +
                         std::to_string(number);
      EXPECT_EQ(fake.files.openHandles(), 0) << what;
      // A Game file passed by as missing is left out of that run's numbering.
      checkGameFiles(fake.files, what, number != 53);
      if (HasFatalFailure()) return;
      if (number == 53) continue;  // passed by: the run goes on with what it found
      EXPECT_EQ(result.exitStatus, fake.files.faultFired() ? number : 0) << what;
      std::string index = fake.files.contents("JUMPKING.NDX");
      EXPECT_TRUE(index == kOldIndex || index == cleanIndex) << what;
      if (result.exitStatus != 0) {
        EXPECT_NE(
            fake.screen.printed.find("Oops!  Error  " + std::to_string(number) + " Occurred!"),
            std::string::npos)
            << what;
        // A new Index only once the renumbering is complete: after a failed
        // scoreboard it still describes the Game files as they now are.
        if (index != kOldIndex) {
          for (const auto& [name, file] : cleanFiles) {
            if (!isGameFileName(name)) continue;
            EXPECT_TRUE(fake.files.exists(name) && fake.files.contents(name) == file.bytes)
                << what << ": new Index over an unfinished renumbering at " << name;
          }
        }
      }
    }
  }
  RecordProperty("runs", runs);
  std::cout << "fault injection: " << cleanOperations << " operations, " << runs
            << " failing runs\n";
}

TEST_F(RunFaultsTest, ACleanRunAfterACrashAnywhereLeavesTheSameGames) {
  for (int k = 1; k <= cleanOperations; ++k) {
    FakePlatform fake;
    setUpDoor(fake.files, games);
    fake.files.crashAfter(k);
    EXPECT_THROW(run(fake.platform, ""), SimulatedCrash) << k;
    checkGameFiles(fake.files, "crash after " + std::to_string(k), true);
    if (HasFatalFailure()) return;
    std::string index = fake.files.contents("JUMPKING.NDX");
    ASSERT_TRUE(index == kOldIndex || index == cleanIndex) << k;

    fake.files.crashAfter(0);
    FakePlatform again;
    for (const auto& [name, file] : fake.files.files()) again.files.add(name, file.bytes);
    ASSERT_EQ(run(again.platform, "").exitStatus, 0) << "after a crash after " << k;
    std::map<std::string, std::string> games, expected;
    for (const auto& [name, file] : again.files.files())
      if (isGameFileName(name) || name == "JUMPKING.NDX") games[name] = file.bytes;
    for (const auto& [name, file] : cleanFiles)
      if (isGameFileName(name) || name == "JUMPKING.NDX") expected[name] = file.bytes;
    ASSERT_EQ(games, expected) << "after a crash after " << k;
  }
}

}  // namespace
}  // namespace jk
