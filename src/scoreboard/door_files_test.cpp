#include "scoreboard/door_files.h"

#include <gtest/gtest.h>

#include <string>

#include "database/game_file_fixture.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/configuration.h"
#include "records/files.h"
#include "records/run_time_error.h"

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

struct DoorFilesPathTest : ::testing::Test {
  FakePlatform fake;
  ProgramState state{fake.platform};

  DoorFilesPathTest() {
    fake.files.addDirectory("BULL");
    fake.files.add("DOOR.CFG", configFileBytes("50", "BLT5.TXT"));
    fake.files.add("JUMPKING.NDX", " 0 \r\n");
    fake.files.add("JUMPKING.002", "a game in play");
    fake.files.add("JUMPKING.150", "a game beyond the maximum");
    fake.files.add("BULL/BLT5", "last night's bulletin");
    fake.files.add("JUMPKING.CFG", "another door's Config file");
    fake.files.link("JUMPKING.150", "BULL/GAME.LNK");
    fake.files.link("DOOR.CFG", "BULL/CFG.LNK");
    loadConfiguration(state, state.configuration, "DOOR.CFG");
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

}  // namespace
}  // namespace jk
