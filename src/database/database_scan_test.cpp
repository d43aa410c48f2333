/*
 * Runs scanDatabase against an in-memory platform and checks what it leaves behind: the rows in
 * state.games, the screen output and the file operations in the fake's log. Each test sets the
 * maximum-games setting and adds Game files before the scan, since the scan takes both from the
 * state it is handed. The dots printed tell how many numbers were tried, so they show where a scan
 * ended as well as where one broke off with an error.
 */
#include "database/database_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/game_file_fixture.h"
#include "database/game_files.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

class DatabaseScanTest : public ::testing::Test {
 protected:
  // The file gets the name the scan will ask for, so number alone decides whether it is in range.
  // status and moves are text, put into the file's third line just as given.
  void game(float number, const std::string& status, const std::string& one = "Ann",
            const std::string& two = "Bob", const std::string& moves = "23") {
    fake.files.add(gameFileName(number), gameFileBytes(one, two, status, moves));
  }
  // An open is logged even when the file is absent, so this tells a number that was skipped from
  // one that was tried and not found.
  bool tried(const std::string& name) const {
    const auto& log = fake.faults.log();
    return std::find(log.begin(), log.end(), "open-read " + name) != log.end();
  }

  // Must stay declared before state, which is built from fake.platform: members are initialised in
  // the order of their declaration.
  FakePlatform fake;
  ProgramState state{fake.platform};
};

TEST_F(DatabaseScanTest, ListsTheGamesFoundWithADotForEveryNumberTried) {
  state.configuration.maximumGames = 5;
  game(2, "4", "Ann", "Bob", "23");
  // The quotes keep the comma inside one item and are not part of the name read. Status 3 has no
  // marker, yet the game is still listed.
  fake.files.add(gameFileName(4), gameFileBytes("\"Smith, Jo\"", "**", "3", "0"));
  game(6, "1");  // above the setting: never looked at

  ASSERT_TRUE(scanDatabase(state));

  EXPECT_EQ(fake.screen.printed, ".....\n");
  EXPECT_TRUE(fake.screen.colours.empty());
  EXPECT_FALSE(tried("JUMPKING.006"));
  // An ASSERT, because the rows are indexed next and a shorter list would be read past its end.
  ASSERT_EQ(state.games.size(), 2u);
  const GameFile& first = state.games[0];
  EXPECT_EQ(first.playerOneName, "Ann");
  EXPECT_EQ(first.playerTwoName, "Bob");
  EXPECT_EQ(first.statusMarker, "***");
  EXPECT_EQ(first.fileName, "JUMPKING.002");
  EXPECT_EQ(first.deleteFlag, "Y");
  // The blank in front is the sign position that numberToText leaves for a number that is not
  // negative.
  EXPECT_EQ(first.movesText, " 23");
  const GameFile& second = state.games[1];
  EXPECT_EQ(second.playerOneName, "Smith, Jo");
  EXPECT_EQ(second.playerTwoName, "**");
  EXPECT_EQ(second.statusMarker, "");
  EXPECT_EQ(second.fileName, "JUMPKING.004");
  EXPECT_EQ(second.deleteFlag, "");
  EXPECT_EQ(second.movesText, " 0");
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(DatabaseScanTest, EndsWithTheNoGamesSequenceWhenNothingIsFound) {
  state.configuration.maximumGames = 3;
  game(4, "1");

  EXPECT_FALSE(scanDatabase(state));

  EXPECT_EQ(fake.screen.printed,
            "...\n"
            "\n"
            "No games are presently underway...\n"
            "\n"
            "You don't need me...quitting..sob sob.\n");
  EXPECT_EQ(fake.screen.colours, (std::vector<int>{14, 13, 10, 11, 7}));
  EXPECT_EQ(fake.clock.pauses, (std::vector<int>{18, 18}));
  EXPECT_TRUE(state.games.empty());
  // Only opens were tried: nothing written, deleted or renamed.
  for (const auto& op : fake.faults.log()) EXPECT_EQ(op.rfind("open-read ", 0), 0u) << op;
}

TEST_F(DatabaseScanTest, TriesTheWholeNumbersUpToTheSettingAndNoneAbove999) {
  struct Case {
    float setting;
    std::size_t dots;
  };
  // 2.9999999 as written in the Config file is 3 in single precision.
  const Case cases[] = {{0, 0}, {-4, 0}, {2.5f, 2}, {2.9999999f, 3}, {1, 1}, {1500, 999}};
  // A setting of 2.5 tries 1 and 2, as 3 is above it; 1500 is cut to 999 by kHighestGameNumber.
  for (const auto& c : cases) {
    FakePlatform f;
    ProgramState s(f.platform);
    s.configuration.maximumGames = c.setting;
    EXPECT_FALSE(scanDatabase(s));
    const std::string& printed = f.screen.printed;
    // The position of the first line end is the number of characters before it; with the same
    // count of dots below, nothing but dots can stand there.
    EXPECT_EQ(printed.find('\n'), c.dots) << c.setting;
    EXPECT_EQ(std::count(printed.begin(), printed.begin() + printed.find('\n'), '.'),
              static_cast<long>(c.dots))
        << c.setting;
    EXPECT_EQ(f.faults.operationCount(), static_cast<int>(c.dots)) << c.setting;
  }
}

TEST_F(DatabaseScanTest, ListsEveryGameFoundEvenBeyondAHundred) {
  state.configuration.maximumGames = 999;
  // Numbers 3, 6, ... 450: the gaps between them must not end the scan, and with 999 they make 151
  // rows.
  for (int n = 1; n <= 150; ++n) game(static_cast<float>(n * 3), "1");
  game(999, "2");

  ASSERT_TRUE(scanDatabase(state));

  ASSERT_EQ(state.games.size(), 151u);
  EXPECT_EQ(state.games[0].fileName, "JUMPKING.003");
  EXPECT_EQ(state.games[149].fileName, "JUMPKING.450");
  EXPECT_EQ(state.games[150].fileName, "JUMPKING.999");
  EXPECT_EQ(state.games[150].statusMarker, "PL2");
}

TEST_F(DatabaseScanTest, FindsAGameFileWhateverTheCaseOfItsName) {
  state.configuration.maximumGames = 4;
  fake.files.add("jumpking.004", gameFileBytes("Ann", "Bob", "0", "5"));

  ASSERT_TRUE(scanDatabase(state));

  ASSERT_EQ(state.games.size(), 1u);
  EXPECT_EQ(state.games[0].fileName, "JUMPKING.004");  // as the scan spelled it
  EXPECT_EQ(state.games[0].statusMarker, "---");
}

TEST_F(DatabaseScanTest, StopsTheRunOnAnyOtherErrorBeforeTouchingAFile) {
  struct Case {
    const char* name;
    std::function<void(FakePlatform&)> setUp;
    int error;
    const char* printed;
  };
  // Game 1 is good, so a fault in file 2 comes after two dots. Operation 1 is the open of the
  // first file, so failing operation 2 hits its first read, after one dot.
  const Case cases[] = {
      {"a short Game file",
       [](FakePlatform& p) { p.files.add("JUMPKING.002", "Ann\r\nBob\r\n1,0,0,0,3\r\n"); }, 62,
       ".."},
      {"an empty Game file", [](FakePlatform& p) { p.files.add("JUMPKING.002", ""); }, 62, ".."},
      {"a directory named like a Game file",
       [](FakePlatform& p) {
         p.files.add("JUMPKING.002", "");
         p.files.file("JUMPKING.002").directory = true;
       },
       75, ".."},
      {"a disk fault reading the first file",
       [](FakePlatform& p) { p.faults.failOperation(2, HostErrorKind::DiskMediaError); }, 72, "."},
  };
  for (const auto& c : cases) {
    FakePlatform f;
    ProgramState s(f.platform);
    s.configuration.maximumGames = 5;
    f.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "4", "3"));
    c.setUp(f);
    // Counted after setUp, so that the case's own file is included.
    const auto before = f.files.files().size();
    try {
      scanDatabase(s);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, c.error) << c.name;
    }
    EXPECT_EQ(f.screen.printed, c.printed) << c.name;
    EXPECT_EQ(f.files.files().size(), before) << c.name;
    EXPECT_TRUE(f.files.exists("JUMPKING.001")) << c.name;
  }
}

}  // namespace
}  // namespace jk
