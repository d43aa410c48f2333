// The web page and the standings: made from the ANSI bulletin as merged and
// from the run's tables, every text of the door's files as text, written only
// when asked for and never over a door file or a bulletin.
#include "scoreboard/web_outputs.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "database/game_file_fixture.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/run_time_error.h"
#include "scoreboard/scoreboard_step.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

using nlohmann::json;

// Markup as a player name. Its 28 characters fit the bulletin's 29-column name field, so the
// picture shows it whole.
const std::string kHostile = "<img src=x onerror=alert(1)>";

int count(const std::string& s, const std::string& part) {
  int n = 0;
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

TEST(HtmlPage, RunsOfCellsKeepTheirColoursAndWidthsAndEveryByteIsText) {
  AnsiTerminal bulletin;
  // Bright adds 8 to the colour: 32 with 1 is green, 2 + 8 = 10, class f10, while 31 alone is f1.
  // The code 0 before 5 drops the green and the blue background, so the blinking star is f7 on b0.
  bulletin.feed("\x1b[31mAB\x1b[1;32;44mC\x1b[0;5m*\r\n\x1b[0m<&>\"'\x01\xC4");
  PageFacts facts;
  facts.boardName = "Fish & \"Chips\" <BBS>";
  std::string page = htmlPage(facts, bulletin);

  // The widths of a row have to add up to 80: 2 + 1 + 1 + 76, the last run being the blanks that
  // fill it.
  EXPECT_NE(page.find("<span class=\"l\"><span class=\"f1 b0 w2\">AB</span>"
                      "<span class=\"f10 b4 w1\">C</span><span class=\"f7 b0 k w1\">*</span>"
                      "<span class=\"f7 b0 w76\">" +
                      std::string(76, ' ') + "</span></span>"),
            std::string::npos)
      << page;
  // Seven characters and 73 blanks share one look, so the whole second row is a single run; bytes
  // 0x01 and 0xC4 appear as code page 437 glyphs.
  EXPECT_NE(page.find("<span class=\"f7 b0 w80\">&lt;&amp;&gt;&quot;&#39;☺─"), std::string::npos);
  EXPECT_EQ(count(page, "<span class=\"l\">"), 2);
  EXPECT_NE(page.find("<title>Fish &amp; &quot;Chips&quot; &lt;BBS&gt;</title>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td colspan=\"5\">No game is in play.</td></tr>"), std::string::npos);
  EXPECT_NE(page.find(".f9{color:#FF5555}"), std::string::npos);
  EXPECT_NE(page.find("@media (prefers-reduced-motion:reduce){.k{animation:none}}"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);                // nothing loaded from elsewhere
  EXPECT_NE(page.find(".f3{color:#AA5500}"), std::string::npos);  // the PC's brown, not dark yellow

  // A name of blanks is trimmed to nothing and counts as no name, so the page falls back on its
  // own title.
  facts.boardName = "  ";
  EXPECT_NE(htmlPage(facts, bulletin).find("<title>Jumpking games in play</title>"),
            std::string::npos);
}

struct WebOutputsTest : ::testing::Test {
  FakePlatform fake;
  ProgramState state{fake.platform};

  WebOutputsTest() {
    state.configuration.boardName = "Board";
    state.configuration.plainBulletinPath = "BLT5";
    state.configuration.ansiBulletinPath = "BLT5.ANS";
    // The rows cover an ordinary game, one with markup and no opponent, and one with a byte above
    // 127, an apostrophe and an empty marker. The marker decides the Whose turn cell: PL1 gives
    // Ann, --- gives no one, empty gives an empty cell.
    state.games = {{"Ann", "Bob", "PL1", "JUMPKING.001", "", " 12"},
                   {kHostile, "**", "---", "JUMPKING.002", "", " 0"},
                   {"Cy\x82", "D'Or", "", "JUMPKING.003", "", " 16777217"}};
    state.games[0].statusCode = 1;
    state.games[0].moveCount = 12;
    state.games[2].statusCode = 2.5f;
    // 2^24 + 1, the first whole number that a float cannot hold, so a move count narrowed to float
    // on its way out would come back as 16777216.
    state.games[2].moveCount = 16777217;
    RunChange deleted;
    deleted.kind = RunChange::Kind::kGameDeleted;
    deleted.file = "JUMPKING.004";
    deleted.playerOne = "Ed";
    deleted.playerTwo = "Flo";
    RunChange archived = deleted;
    archived.kind = RunChange::Kind::kGameArchived;
    archived.file = "JUMPKING.007";
    archived.playerOne = "Gil";
    archived.playerTwo = "Hal";
    archived.target = "ARC/20261222-210507-JUMPKING.007";
    state.summary.changes = {deleted, archived};
    // The tab after five cells moves to the ninth column, which leaves the three blanks the
    // standings expect; the blank after wins is dropped there, and the text after Ctrl-Z is not
    // merged at all.
    fake.files.add("JUMPKING.SCR", "\x1b[1;33mChampions\x1b[0m\r\n\x01 Ann\t3 wins \r\n\x1a junk");
    fake.files.addDirectory("WWW");
    state.webPagePath = "WWW\\JK.HTM";
    state.standingsPath = "jk.json";
  }

  int errorOfStep() {
    try {
      writeScoreboards(state);
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }
};

TEST_F(WebOutputsTest, ThePageShowsTheMergedAnsiBulletinAndTheGamesInPlay) {
  ASSERT_EQ(errorOfStep(), 0);
  std::string page = fake.files.contents("WWW/JK.HTM");
  ASSERT_FALSE(page.empty());
  // Feeding the finished bulletin to a second terminal gives the number of rows the page has to
  // show, so the test needs no fixed count.
  AnsiTerminal bulletin;
  bulletin.feed(fake.files.contents("BLT5.ANS"));
  EXPECT_EQ(count(page, "<span class=\"l\">"), static_cast<int>(bulletin.rowCount()));
  // The hall of fame that the merge appended, in its colours.
  EXPECT_NE(page.find("<span class=\"f11 b0 w9\">Champions</span>"), std::string::npos);
  EXPECT_NE(page.find("<title>Board</title>"), std::string::npos);
  // Player names are text wherever they show, never markup.
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(count(page, "&lt;img src=x onerror=alert(1)&gt;"), 2);  // picture and table
  EXPECT_NE(page.find("<tr><td>1</td><td>Ann</td><td>Bob</td><td>Ann</td><td>12</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>(needs an opponent)</td><td>no one</td><td>0</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Cyé</td><td>D&#39;Or</td><td></td><td>16777217</td>"),
            std::string::npos);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(WebOutputsTest, TheStandingsHoldTheRunsTablesAsUnicode) {
  ASSERT_EQ(errorOfStep(), 0);
  json standings = json::parse(fake.files.contents("jk.json"));
  json expected = json::parse(R"({
    "runAt": "2026-12-22T21:05:07",
    "board": "Board",
    "gamesInPlay": [
      {"game": 1, "file": "JUMPKING.001", "playerOne": "Ann", "playerTwo": "Bob",
       "statusCode": 1, "marker": "PL1", "moves": 12},
      {"game": 2, "file": "JUMPKING.002", "playerOne": "<img src=x onerror=alert(1)>",
       "playerTwo": "**", "statusCode": 0, "marker": "---", "moves": 0},
      {"game": 3, "file": "JUMPKING.003", "playerOne": "Cyé", "playerTwo": "D'Or",
       "statusCode": 2.5, "marker": "", "moves": 16777217}
    ],
    "purged": [
      {"file": "JUMPKING.004", "playerOne": "Ed", "playerTwo": "Flo", "archivedAs": null},
      {"file": "JUMPKING.007", "playerOne": "Gil", "playerTwo": "Hal",
       "archivedAs": "ARC/20261222-210507-JUMPKING.007"}
    ],
    "hallOfFame": ["Champions", "☺ Ann   3 wins"]
  })");
  EXPECT_EQ(standings, expected) << standings.dump(2);
  // In the order of the manual, whole numbers as integers.
  std::string text = fake.files.contents("jk.json");
  // json sorts its keys and takes 12 and 12.0 as equal, so order and integer form can be seen only
  // in the text itself; moves is the last key of its object, hence the line feed right after 12.
  EXPECT_LT(text.find("\"runAt\""), text.find("\"hallOfFame\""));
  EXPECT_NE(text.find("\"moves\": 12\n"), std::string::npos);

  // The second run writes over jk.json and shows that a missing hall of fame gives null rather
  // than an empty list.
  fake.files.remove("JUMPKING.SCR");
  ASSERT_EQ(errorOfStep(), 0);
  EXPECT_TRUE(json::parse(fake.files.contents("jk.json"))["hallOfFame"].is_null());
}

TEST_F(WebOutputsTest, NeitherIsWrittenUnlessAskedFor) {
  state.webPagePath.clear();
  state.standingsPath.clear();
  ASSERT_EQ(errorOfStep(), 0);
  EXPECT_FALSE(fake.files.exists("WWW/JK.HTM"));
  EXPECT_FALSE(fake.files.exists("jk.json"));
  // Not even read back: the run is the run it always was.
  for (const std::string& op : fake.faults.log())
    EXPECT_FALSE(op.starts_with("open-read BLT5.ANS"));
}

TEST_F(WebOutputsTest, ADoorFileABulletinOrTheOtherOutputIsABadFileName) {
  fake.files.add("JUMPKING.NDX", "index");
  fake.files.add("JUMPKING.CFG", "config");
  state.configuration.place.name = "JUMPKING.CFG";
  fake.files.locatePath("JUMPKING.CFG", state.configuration.place);
  // Names are refused whatever their case or a leading ./, whether or not the file exists: there
  // is no JUMPKING.003 here. The last pair are the two outputs naming the same file.
  const struct {
    const char* page;
    const char* standings;
  } cases[] = {
      {"JUMPKING.NDX", ""}, {"jumpking.003", ""}, {"./JUMPKING.SCR", ""},
      {"jumpking.cfg", ""}, {"BLT5.ANS", ""},     {"blt5", ""},
      {"", "JUMPKING.002"}, {"", "BLT5"},         {"x.htm", "X.HTM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.standings);
    state.webPagePath = c.page;
    state.standingsPath = c.standings;
    // A copy taken before the step, so the door's files can be compared byte for byte; the
    // bulletins are left out, as the step may rewrite them.
    const std::map<std::string, FakeFileSystem::File> before = fake.files.files();
    EXPECT_EQ(errorOfStep(), kBadFileName);
    // Any channel the failed step left open is closed before the next case uses the same state
    // again.
    closeAllChannels(state);
    for (const std::string name : {"JUMPKING.NDX", "JUMPKING.SCR", "JUMPKING.CFG"})
      EXPECT_EQ(fake.files.contents(name), before.at(name).bytes) << name;
    EXPECT_FALSE(fake.files.exists("JUMPKING.003"));
    EXPECT_FALSE(fake.files.exists("JUMPKING.002"));
  }
}

// A whole run: the dry run lists both and writes neither; a refused page is an
// error of the scoreboard step, after which the Index is still rebuilt.
struct WebOutputsRunTest : ::testing::Test {
  FakePlatform fake;
  WebOutputsRunTest() {
    fake.files.add("JUMPKING.CFG", configFileBytes());
    fake.files.add("JUMPKING.NDX", "old index\r\n");
    fake.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", "1", "3"));
    // This is the game the run takes out; JUMPKING.003 then moves up into its place.
    fake.files.add("JUMPKING.002", gameFileBytes("Cy", "Di", "4", "40"));
    fake.files.add("JUMPKING.003", gameFileBytes("Ed", "Flo", "2", "7"));
    // An older page has to be there for the dry run to leave untouched.
    fake.files.add("page.html", "yesterday's page");
  }
  RunResult runWith(bool dryRun, const std::string& page, const std::string& standings) {
    RunOptions options;
    options.dryRun = dryRun;
    options.webPagePath = page;
    options.standingsPath = standings;
    return run(fake.platform, options);
  }
};

TEST_F(WebOutputsRunTest, ADryRunListsBothAndWritesNeither) {
  // The dry run comes first and changes nothing, so the real run starts from the same files and
  // its sizes can be held against the plan.
  const auto before = fake.files.files();
  RunResult dry = runWith(true, "page.html", "standings.json");
  ASSERT_EQ(dry.exitStatus, 0);
  EXPECT_EQ(fake.files.contents("page.html"), "yesterday's page");
  EXPECT_FALSE(fake.files.exists("standings.json"));
  EXPECT_EQ(fake.files.files().size(), before.size());

  RunResult real = runWith(false, "page.html", "standings.json");
  ASSERT_EQ(real.exitStatus, 0);
  const std::string listed = "  would write the web page page.html (" +
                             std::to_string(fake.files.contents("page.html").size()) +
                             " bytes)\n  would write the standings standings.json (" +
                             std::to_string(fake.files.contents("standings.json").size()) +
                             " bytes)\n  would write the Index file";
  // Joined into one text, so that the page, the standings and the Index have to follow one another
  // with no line between them.
  std::string plan;
  for (const std::string& line : dry.dryRunPlan) plan += line + "\n";
  EXPECT_NE(plan.find(listed), std::string::npos) << plan;
}

TEST_F(WebOutputsRunTest, ARefusedPageEndsTheRunWith64AfterTheIndexIsRebuilt) {
  RunResult result = runWith(false, "JUMPKING.002", "");
  // The run-time error's number becomes the exit status.
  EXPECT_EQ(result.exitStatus, kBadFileName);
  EXPECT_EQ(countOf(result.summary.changes, RunChange::Kind::kIndexWritten), 1u);
  EXPECT_NE(fake.files.contents("JUMPKING.NDX"), "old index\r\n");
  // JUMPKING.003 became game 2; nothing was written over it.
  EXPECT_EQ(fake.files.contents("JUMPKING.002"), gameFileBytes("Ed", "Flo", "2", "7"));
  EXPECT_NE(fake.screen.printed.find("Oops!  Error  64 Occurred!"), std::string::npos);
}

}  // namespace
}  // namespace jk
