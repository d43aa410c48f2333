/*
 * Drives purgeAndRenumber over an in-memory directory and a table of games that the fixture fills
 * in step. A file's text names its original number, so the directory listing after the call shows
 * which game ended up under which name. Besides the plain run, the tests cover files that
 * vanished, a target name that is taken and a read-only file, where the screen text shows how far
 * the run came before it stopped.
 */
#include "maintenance/purge.h"

#include <gtest/gtest.h>

#include "database/game_files.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

class PurgeTest : public ::testing::Test {
 protected:
  // A game as the scan leaves it (its file by the program's spelling) and,
  // unless it has vanished since, its file holding a text that tells it apart.
  void game(int number, bool finished, bool onDisk = true) {
    // The row and its file get the same name, and the games must be added in rising order of
    // number, as the renaming relies on that order.
    const std::string name = gameFileName(static_cast<float>(number));
    if (onDisk) fake.files.add(name, "game " + std::to_string(number));
    // The purge goes by the delete flag "Y" alone; the marker is there to make the row look
    // finished.
    GameFile row{std::string("P"), "Q", finished ? "***" : "PL1", name, finished ? "Y" : "", " 5"};
    row.playerOneName += std::to_string(number);
    row.nameOnDisk = name;
    state.games.push_back(row);
  }
  // The directory as "NAME=bytes" lines.
  std::string directory() const {
    std::string text;
    for (const auto& [name, file] : fake.files.files()) text += name + "=" + file.bytes + "\n";
    return text;
  }
  int renames() const {
    int n = 0;
    // The search is pinned to position 0, so it tests for a prefix; its true or false adds 1 or 0.
    for (const auto& op : fake.faults.log()) n += op.rfind("rename ", 0) == 0;
    return n;
  }

  FakePlatform fake;
  ProgramState state{fake.platform};
};

TEST_F(PurgeTest, DeletesFinishedGamesAndClosesTheGapsInOrder) {
  game(1, true);
  game(2, false);
  game(4, false);
  game(5, true);
  game(7, false);

  purgeAndRenumber(state);

  // Games 1 and 5 go, so 2, 4 and 7 move to 1, 2 and 3 with their texts unchanged.
  EXPECT_EQ(directory(),
            "JUMPKING.001=game 2\n"
            "JUMPKING.002=game 4\n"
            "JUMPKING.003=game 7\n");
  // Two dots for the two deletions, then three for the kept games.
  EXPECT_EQ(fake.screen.printed,
            "Time to Delete these finished games! ..\n"
            "\n"
            "Renaming files! ...\n"
            "\n");
  EXPECT_EQ(fake.screen.colours, std::vector<int>{14});
  EXPECT_EQ(fake.screen.model.colour(), 14);
  // One pause of kOneSecondTicks before the deletions and one before the renames.
  EXPECT_EQ(fake.clock.pauses, (std::vector<int>{18, 18}));
  ASSERT_EQ(state.games.size(), 3u);
  // The rows keep the names the files had when they were found.
  EXPECT_EQ(state.games[0].fileName, "JUMPKING.002");
  EXPECT_EQ(state.games[1].fileName, "JUMPKING.004");
  EXPECT_EQ(state.games[2].playerOneName, "P7");
  for (const auto& row : state.games) EXPECT_EQ(row.deleteFlag, "");
}

TEST_F(PurgeTest, RenamesNothingWhenTheNumbersAlreadyRunWithoutGaps) {
  game(1, false);
  game(2, false);
  game(3, false);

  purgeAndRenumber(state);

  // A game whose name already fits is not renamed, yet it still prints its dot.
  EXPECT_EQ(renames(), 0);
  EXPECT_EQ(fake.screen.printed,
            "Time to Delete these finished games! \n\nRenaming files! ...\n\n");
  EXPECT_EQ(state.games.size(), 3u);
}

TEST_F(PurgeTest, KeepsNothingWhenEveryGameIsFinished) {
  game(2, true);
  game(3, true);

  purgeAndRenumber(state);

  EXPECT_EQ(directory(), "");
  EXPECT_EQ(renames(), 0);
  EXPECT_EQ(fake.screen.printed, "Time to Delete these finished games! ..\n\nRenaming files! \n\n");
  EXPECT_TRUE(state.games.empty());
}

TEST_F(PurgeTest, SkipsAFileThatVanishedSinceTheScanAndClearsTheFlag) {
  game(1, true, false);  // its deletion finds no file
  game(2, false);
  game(3, false, false);  // its rename finds no file
  game(4, false);
  game(5, true, false);
  // Game 5 was added without a file so that this hidden one can stand under its name. The deletion
  // answers as if there were no file, the row goes all the same, and the file stays.
  fake.files.add("JUMPKING.005", "hidden");
  fake.files.file("JUMPKING.005").hidden = true;  // the directory search does not see it

  purgeAndRenumber(state);
  EXPECT_EQ(fake.screen.printed,
            "Time to Delete these finished games! ..\n\nRenaming files! ...\n\n");
  // Game 3 keeps its place (number 2) although no file bears it.
  EXPECT_EQ(state.games.size(), 3u);
  EXPECT_EQ(state.games[1].playerOneName, "P3");
  EXPECT_EQ(directory(),
            "JUMPKING.001=game 2\n"
            "JUMPKING.003=game 4\n"
            "JUMPKING.005=hidden\n");
}

TEST_F(PurgeTest, StopsAtANameTakenSinceTheScanKeepingTheRenamesDone) {
  game(3, false);
  game(5, false);
  game(6, false);
  // No row knows this file. Game 3 moves to number 1, then game 5 finds number 2 taken.
  fake.files.add("JUMPKING.002", "newcomer");

  try {
    purgeAndRenumber(state);
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 58);
  }

  EXPECT_EQ(directory(),
            "JUMPKING.001=game 3\n"
            "JUMPKING.002=newcomer\n"
            "JUMPKING.005=game 5\n"
            "JUMPKING.006=game 6\n");
  // The single dot belongs to game 3; the error left the loop before game 5 could print its own.
  EXPECT_EQ(fake.screen.printed, "Time to Delete these finished games! \n\nRenaming files! .");
}

TEST_F(PurgeTest, StopsAtAReadOnlyFinishedGameBeforeAnyRename) {
  game(1, false);
  game(2, true);
  game(3, false);
  fake.files.file("JUMPKING.002").readOnly = true;
  const std::string before = directory();

  try {
    purgeAndRenumber(state);
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 75);
  }

  EXPECT_EQ(directory(), before);
  // No dot follows, because the deletion threw before printing one and the renaming never began.
  EXPECT_EQ(fake.screen.printed, "Time to Delete these finished games! ");
}

TEST_F(PurgeTest, RenumbersMoreThanAHundredGames) {
  // Games 2, 4, ... 240 halve their numbers. Going upwards keeps each target free: 4 can become 2
  // because 2 has already become 1.
  for (int n = 1; n <= 120; ++n) game(2 * n, false);
  game(241, true);

  purgeAndRenumber(state);

  EXPECT_EQ(state.games.size(), 120u);
  EXPECT_EQ(fake.files.files().size(), 120u);
  EXPECT_EQ(fake.files.contents("JUMPKING.001"), "game 2");
  EXPECT_EQ(fake.files.contents("JUMPKING.100"), "game 200");
  EXPECT_EQ(fake.files.contents("JUMPKING.120"), "game 240");
  EXPECT_EQ(renames(), 120);
}

}  // namespace
}  // namespace jk
