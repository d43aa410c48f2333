/*
 * Feeds Config files from a fake file system to loadConfiguration and checks the fields it fills
 * or the number of the error it raises. The fixture holds one channel state and one configuration,
 * and its helper turns a raised error into a number, with 0 for a load that succeeded.
 */
#include "records/configuration.h"

#include <gtest/gtest.h>

#include "database/game_file_fixture.h"
#include "platform/fake/fake_platform.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

class ConfigurationTest : public ::testing::Test {
 protected:
  int loadError(const std::string& tail = "") {
    try {
      loadConfiguration(state, configuration, tail);
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }

  FakePlatform fake;
  ChannelState state{fake.platform.files};
  Configuration configuration;
};

TEST_F(ConfigurationTest, ReadsTheThirtyTwoItemsInOrder) {
  // Seven items and 25 door lines make the 32 that are read; the extra line shows that reading
  // stops there.
  fake.files.add("JUMPKING.CFG", configFileBytes({"f1", "   The Board  ", "f3", "f4", "2.5",
                                                  "C:\\BBS\\BLT5", "BLT5.ANS"}) +
                                     "extra line, never read\r\n");
  EXPECT_EQ(loadError(), 0);
  const Configuration& c = configuration;
  EXPECT_EQ(c.doorField1, "f1");
  EXPECT_EQ(c.boardName, "The Board  ");  // leading blanks go, trailing blanks stay
  EXPECT_EQ(c.doorField3, "f3");
  EXPECT_EQ(c.doorField4, "f4");
  EXPECT_EQ(c.maximumGames, 2.5f);
  EXPECT_EQ(c.plainBulletinPath, "C:\\BBS\\BLT5");
  EXPECT_EQ(c.ansiBulletinPath, "BLT5.ANS");
  EXPECT_EQ(c.doorLines[0], "door line 1");
  EXPECT_EQ(c.doorLines[24], "door line 25");
  // A load that succeeds closes its channel.
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(ConfigurationTest, AnUnquotedCommaInTheBoardNameShiftsEveryLaterItem) {
  // The comma ends the item, so seven values read as eight: "9" moves from the fourth item to the
  // maximum of games, and "20" becomes the plain bulletin path.
  fake.files.add(
      "JUMPKING.CFG",
      configFileBytes({"f1", "Anchor, the BBS", "f3", "9", "20", "BLT5", "BLT5.ANS"}, 26));
  EXPECT_EQ(loadError(), 0);
  EXPECT_EQ(configuration.boardName, "Anchor");
  EXPECT_EQ(configuration.doorField3, "the BBS");
  EXPECT_EQ(configuration.doorField4, "f3");
  EXPECT_EQ(configuration.maximumGames, 9);
  EXPECT_EQ(configuration.plainBulletinPath, "20");
}

TEST_F(ConfigurationTest, TheCommandTailNamesTheFileBlanksIncluded) {
  // The name ends in a blank, because only the leading blanks of the tail are dropped.
  fake.files.add("my door.cfg ", configFileBytes({"a", "Tail Board", "c", "d", "1", "P", "A"}));
  EXPECT_EQ(loadError("   my door.cfg "), 0);
  EXPECT_EQ(configuration.boardName, "Tail Board");
}

TEST_F(ConfigurationTest, FailuresRaiseTheirNumbers) {
  EXPECT_EQ(loadError(), 52);  // missing: no item can be read

  struct Case {
    const char* name;
    std::string bytes;
    int error;
  };
  // A text item that meets the end of the data raises 62 even when bytes were read, so the last
  // door line needs its line end.
  const Case cases[] = {
      {"31 items", configFileBytes({"a", "b", "c", "d", "1", "P", "A"}, 24), 62},
      {"no line end after the last item",
       configFileBytes({"a", "b", "c", "d", "1", "P", "A"}, 24) + "door line 25", 62},
      {"exactly 32 items", configFileBytes({"a", "b", "c", "d", "1", "P", "A"}), 0},
      {"empty", "", 62},
  };
  for (const Case& c : cases) {
    // Each case gets its own state: an error leaves the channel open, and the next load on it
    // would fail as already open.
    FakePlatform f;
    ChannelState s(f.platform.files);
    Configuration read;
    f.files.add("JUMPKING.CFG", c.bytes);
    int got = 0;
    try {
      loadConfiguration(s, read, "");
    } catch (const RunTimeError& e) {
      got = e.number;
    }
    EXPECT_EQ(got, c.error) << c.name;
  }
}

TEST_F(ConfigurationTest, AMaximumGamesSettingThatIsNoNumberReadsAsZero) {
  // The word is consumed as a whole field, so the paths after it stay in place.
  fake.files.add("JUMPKING.CFG", configFileBytes({"a", "b", "c", "d", "lots", "P", "A"}));
  EXPECT_EQ(loadError(), 0);
  EXPECT_EQ(configuration.maximumGames, 0);
}

}  // namespace
}  // namespace jk
