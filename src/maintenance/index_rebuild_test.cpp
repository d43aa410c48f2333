/*
 * Runs rebuildIndex on an in-memory platform and compares what it leaves behind byte for byte. The
 * tests fill the state's table of games by hand, make the call, then read JUMPKING.NDX, the screen
 * text and the count of open handles. The failure test builds a platform and a state of its own
 * for each case, so that a fault or an open handle of one case can't reach the next.
 */
#include "maintenance/index_rebuild.h"

#include <gtest/gtest.h>

#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/files.h"
#include "records/run_time_error.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

class IndexRebuildTest : public ::testing::Test {
 protected:
  void kept(const std::string& one, const std::string& two, const std::string& marker,
            const std::string& moves) {
    // The file name is the same for each row, which does no harm because it never goes into the
    // Index file.
    state.games.push_back({one, two, marker, "JUMPKING.009", "", moves});
  }

  FakePlatform fake;
  ProgramState state{fake.platform};
};

TEST_F(IndexRebuildTest, WritesTheCountLineAndOneQuotedLinePerKeptGame) {
  fake.files.add("JUMPKING.NDX", " 5 \r\n\"old\",\"old\",\"PL1\",\" 1\"\r\nmore old lines\r\n");
  kept("Ann", "**", "PL1", " 23");
  kept("Smith, Jo \"Ace\"", "Bob", "", " 0");  // nothing escaped, empty marker

  rebuildIndex(state);

  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"),
            " 2 \r\n"
            "\"Ann\",\"**\",\"PL1\",\" 23\"\r\n"
            "\"Smith, Jo \"Ace\"\",\"Bob\",\"\",\" 0\"\r\n");
  // One dot for each game line written: two games, two dots.
  EXPECT_EQ(fake.screen.printed, "Creating new index file ..\n");
  EXPECT_TRUE(fake.screen.colours.empty());
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(IndexRebuildTest, AGameLineHoldsItsNamesMarkerAndMovesAsTheDoorReadsThem) {
  // Neither the file name nor the delete flag goes out, and nothing is escaped.
  state.games.push_back(GameFile{"Jo \"Ace\"", "**", "", "JUMPKING.004", "Y", " 0"});

  rebuildIndex(state);

  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"), " 1 \r\n\"Jo \"Ace\"\",\"**\",\"\",\" 0\"\r\n");
}

TEST_F(IndexRebuildTest, HoldsOnlyTheCountLineWhenNoGameIsKept) {
  rebuildIndex(state);

  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"), " 0 \r\n");
  EXPECT_EQ(fake.screen.printed, "Creating new index file \n");
}

TEST_F(IndexRebuildTest, LeavesTheOldIndexWholeWhenTheRebuildFails) {
  const std::string old = " 1 \r\n\"Ann\",\"Bob\",\"PL2\",\" 4\"\r\n";
  struct Case {
    const char* name;
    // With 0 no fault is injected, and the error comes from the read-only mark instead. The other
    // numbers follow the order in which the rebuild works on the host, so an added or moved
    // operation shifts them.
    int failAt;  // 1 open, 2 count, 3 line end, 4 game line, 5 close
    int error;
    bool readOnly;
  };
  const Case cases[] = {
      {"disk full on a game line", 4, 61, false},
      {"write-protected disk at the close", 5, 70, false},
      {"read-only Index file", 0, 75, true},
  };
  for (const auto& c : cases) {
    FakePlatform f;
    ProgramState s(f.platform);
    f.files.add("JUMPKING.NDX", old);
    f.files.file("JUMPKING.NDX").readOnly = c.readOnly;
    if (c.failAt) f.faults.failOperation(c.failAt, hostErrorKindNumbered(c.error));
    s.games.push_back({"Cy", "Di", "PL1", "JUMPKING.001", "", " 2"});
    try {
      rebuildIndex(s);
      // Adds a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, c.error) << c.name;
    }
    // Must come before the handle count, since a rebuild that threw may have left its channel
    // open. The old bytes have to outlive this closing too.
    closeAllChannels(s);  // as the end of the program does
    EXPECT_EQ(f.files.contents("JUMPKING.NDX"), old) << c.name;
    EXPECT_EQ(f.files.openHandles(), 0) << c.name;
  }
}

}  // namespace
}  // namespace jk
