#include "scoreboard/door_files.h"

#include <gtest/gtest.h>

#include <string>

#include "console/error_handler.h"
#include "platform/fake/fake_platform.h"
#include "records/files.h"
#include "startup/configuration.h"
#include "startup/program_state.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

TEST(DoorFilesTest, TheDoorsOwnNamesWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool door;
  } cases[] = {
      {"JUMPKING.NDX", true},
      {"jumpking.ndx", true},
      {"Jumpking.Scr", true},
      {"JUMPKING.001", true},
      {"jumpking.999", true},
      {".JUMPKING.NDX.new", true},
      {".jumpking.ndx.new-Ab12Cd", true},
      {"JUMPKING.000", false},
      {"JUMPKING.1000", false},
      {"JUMPKING.01", false},
      {"JUMPKING.CFG", false},
      {"JUMPKING.NDX.BAK", false},
      {"BLT5.TXT", false},
      {"JUMPKING.0A1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDoorFileName(c.name), c.door) << c.name;
}

std::string configFile() {
  std::string text = "Sysop\r\nBoard\r\nf3\r\nf4\r\n50\r\nBLT5.TXT\r\nBLT5.ANS\r\n";
  for (int i = 1; i <= 25; ++i) text += "door line\r\n";
  return text;
}

struct DoorFilesPathTest : ::testing::Test {
  FakePlatform fake;
  ProgramState state{fake.platform};

  DoorFilesPathTest() {
    fake.files.addDirectory("BULL");
    fake.files.add("DOOR.CFG", configFile());
    fake.files.add("JUMPKING.NDX", " 0 \r\n");
    fake.files.add("JUMPKING.002", "a game in play");
    fake.files.add("JUMPKING.150", "a game beyond the maximum");
    fake.files.add("BULL/BLT5", "last night's bulletin");
    fake.files.add("JUMPKING.CFG", "another door's Config file");
    fake.files.link("JUMPKING.150", "BULL/GAME.LNK");
    fake.files.link("DOOR.CFG", "BULL/CFG.LNK");
    loadConfiguration(state, "DOOR.CFG");
  }

  int errorOf(const std::string& path) {
    try {
      refuseDoorFile(state, path);
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }
};

TEST_F(DoorFilesPathTest, ABulletinPathThatLeadsToADoorFileIsABadFileName) {
  struct Case {
    const char* path;
    int number;
  } cases[] = {
      {"JUMPKING.002", 64},           // a game in play
      {"jumpking.002", 64},           // in another spelling
      {"JUMPKING.077", 64},           // a Game file name that is free now
      {"JUMPKING.SCR", 64},           // the hall of fame, missing or not
      {"jumpking.ndx", 64},           // the Index
      {".JUMPKING.NDX.new-Qx7", 64},  // the Index's replacement
      {"DOOR.CFG", 64},               // the Config file that was read
      {"door.cfg", 64},
      {"BULL/CFG.LNK", 64},      // a hard link to it
      {"BULL/GAME.LNK", 64},     // a hard link to a Game file beyond the maximum
      {"BULL/BLT5", 0},          // an ordinary bulletin
      {"BULL/JUMPKING.002", 0},  // another directory's file of that name
      {"JUMPKING.CFG", 0},       // not the Config file that was read
      {"BLT5.TXT", 0},
      {"MISSING/BLT5", 0},  // the open reports 76
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.path), c.number) << c.path;
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), "a game in play");
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(DoorFilesPathTest, TheRefusalShowsTheBadFileNameHint) {
  FakePlatform door;
  door.files.add("JUMPKING.CFG", [] {
    std::string text = "Sysop\r\nBoard\r\nf3\r\nf4\r\n5\r\nJUMPKING.001\r\nBLT5.ANS\r\n";
    for (int i = 1; i <= 25; ++i) text += "door line\r\n";
    return text;
  }());
  const std::string game = "Ann\r\nBob\r\n1,0,0,0,7\r\nl4\r\nl5\r\nITEM\r\n" + [] {
    std::string rows;
    for (int r = 0; r < 8; ++r) rows += "0,0,0,0,0,0,0,0\r\n";
    return rows;
  }();
  door.files.add("JUMPKING.001", game);
  door.files.add("JUMPKING.NDX", "old index");
  RunResult result = run(door.platform, "");
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_EQ(door.files.contents("JUMPKING.001"), game);
  EXPECT_NE(door.screen.printed.find("Enter the correct name for your .CFG file!"),
            std::string::npos);
  // The Game files are as the Index now says: it was rebuilt before the
  // error ending.
  EXPECT_EQ(door.files.contents("JUMPKING.NDX"), " 1 \r\n\"Ann\",\"Bob\",\"PL1\",\" 7\"\r\n");
}

}  // namespace
}  // namespace jk
