/*
 * Pins the report's text byte for byte in both renderings: the heading, the game rows, the closing
 * rule and the hall-of-fame heading. Expected lines are built from literal text and counted
 * blanks, so a changed pad, sequence or line end shows up as a mismatch. The fixture supplies a
 * fake platform with a fixed clock and a board name, which some tests replace before they call the
 * report.
 */
#include "scoreboard/report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace jk {
namespace {

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";
// The width is written out here instead of being shared with the report's code, so a change to the
// rule there fails these tests. Each character is a single byte in code page 437.
const std::string kSingle(78, '\xC4');
const std::string kDouble(78, '\xCD');

// The count must not be negative: the cast would turn it into an enormous length.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct ReportTest : ::testing::Test {
  FakePlatform fake;
  ProgramState state{fake.platform};

  ReportTest() { state.configuration.boardName = "The Checkered Flag BBS"; }
};

TEST_F(ReportTest, PlainHeadingHoldsTheNineLinesOfTheLayout) {
  // The board name has 22 characters, so 36 blanks fill its field of 58 before the credit. The
  // version text has 16, and (80 - 16) / 2 gives its 32 blanks.
  std::string expected = " " + kCrLf +  //
                         "The Checkered Flag BBS" + blanks(36) + "Utility by Arlen Voss" + kCrLf +
                         "12-22-2026" + blanks(64) + "21:05" + kCrLf +          //
                         blanks(32) + "Jumpking Ver 3.0" + kCrLf +              //
                         " " + kCrLf +                                          //
                         blanks(27) + "Game Status as of 12-22-2026" + kCrLf +  //
                         kSingle + kCrLf +                                      //
                         "Game  Player One" + blanks(17) + "Player Two" + blanks(19) +
                         "Next   Moves" + kCrLf +  //
                         kSingle + kCrLf;
  EXPECT_EQ(reportHeading(state, Rendering::Plain), expected);
}

TEST_F(ReportTest, AnsiHeadingAddsItsSequencesAtTheirPlaces) {
  // The blanks are the same as in the plain heading, because pads are counted from the visible
  // text and not from the sequences. The date and version lines carry no sequence of their own and
  // keep the colour set before them.
  std::string expected = " " + kCrLf +  //
                         kEsc + "[0;36;1mThe Checkered Flag BBS" + blanks(36) +
                         "Utility by Arlen Voss" + kCrLf +                                     //
                         "12-22-2026" + blanks(64) + "21:05" + kCrLf +                         //
                         blanks(32) + "Jumpking Ver 3.0" + kCrLf +                             //
                         " " + kCrLf +                                                         //
                         blanks(27) + kEsc + "[0;32;1mGame Status as of 12-22-2026" + kCrLf +  //
                         kEsc + "[0;37m" + kSingle + kCrLf +                                   //
                         kEsc + "[50;36mGame  Player One" + blanks(17) + "Player Two" + blanks(19) +
                         "Next   Moves" + kCrLf +  //
                         kEsc + "[0;37m" + kSingle + kCrLf;
  EXPECT_EQ(reportHeading(state, Rendering::Ansi), expected);
}

// A clock on which midnight passes between two readings of the date.
class MidnightClock : public FakeClock {
 public:
  // The first reading gives the old date and every later one the new. The time still comes from
  // FakeClock.
  std::string dateText() override { return dateReads++ == 0 ? "12-31-2026" : "01-01-2027"; }
};

TEST(ReportDates, EachUseOfTheDateReadsTheClockAfresh) {
  FakePlatform fake;
  MidnightClock clock;
  // The platform is put together by hand so that only the clock differs from the fake one.
  Platform platform{fake.files, fake.screen, clock, fake.speaker, fake.commands, fake.environment};
  ProgramState state(platform);
  std::string heading = reportHeading(state, Rendering::Plain);
  // The order matters as well: the date line takes the first reading and the status line the
  // second, so a heading that read the date once and reused it would fail.
  EXPECT_NE(heading.find("12-31-2026" + blanks(64) + "21:05\r\n"), std::string::npos);
  EXPECT_NE(heading.find("Game Status as of 01-01-2027\r\n"), std::string::npos);
}

// Both expected lines are without their CR LF; lineH3 is the third line of the hall-of-fame
// heading.
struct BoardNameCase {
  std::string boardName;
  std::string line2;
  std::string lineH3;
};

TEST_F(ReportTest, BoardNameIsPaddedOnLine2AndCentredOnTheHallOfFameHeading) {
  const BoardNameCase cases[] = {
      {"", blanks(58) + "Utility by Arlen Voss", blanks(40)},
      {std::string(21, 'A'), std::string(21, 'A') + blanks(37) + "Utility by Arlen Voss",
       blanks(30) + std::string(21, 'A')},
      {std::string(23, 'B'), std::string(23, 'B') + blanks(35) + "Utility by Arlen Voss",
       blanks(28) + std::string(23, 'B')},
      {std::string(58, 'C'), std::string(58, 'C') + "Utility by Arlen Voss",
       blanks(11) + std::string(58, 'C')},
      // Longer than the layout provides for: no pad, the credit follows.
      {std::string(60, 'D'), std::string(60, 'D') + "Utility by Arlen Voss",
       blanks(10) + std::string(60, 'D')},
      {std::string(85, 'E'), std::string(85, 'E') + "Utility by Arlen Voss", std::string(85, 'E')},
  };
  for (const BoardNameCase& c : cases) {
    SCOPED_TRACE(c.boardName.size());
    state.configuration.boardName = c.boardName;
    std::string heading = reportHeading(state, Rendering::Plain);
    std::size_t line2 = heading.find(kCrLf) + 2;
    EXPECT_EQ(heading.substr(line2, heading.find(kCrLf, line2) - line2), c.line2);

    std::string fame = hallOfFameHeading(state, Rendering::Plain);
    // The version and "Hall of Fame" make 29 characters together, and 25.5 rounds to 26 blanks.
    EXPECT_EQ(fame, " " + kCrLf + " " + kCrLf + c.lineH3 + kCrLf + blanks(26) +
                        "Jumpking Ver 3.0 Hall of Fame" + kCrLf + kSingle + kCrLf);
  }
}

// Here the normal white follows the rule, unlike in the report heading where it comes before. The
// rule thus keeps the board name's bright cyan, and the text merged after it starts in normal
// white.
TEST_F(ReportTest, AnsiHallOfFameHeadingColoursTheBoardNameAndResetsAfterTheRule) {
  state.configuration.boardName = std::string(21, 'A');
  EXPECT_EQ(hallOfFameHeading(state, Rendering::Ansi),
            " " + kCrLf + " " + kCrLf + blanks(30) + kEsc + "[0;36;1m" + std::string(21, 'A') +
                kCrLf + blanks(26) + "Jumpking Ver 3.0 Hall of Fame" + kCrLf + kSingle + kEsc +
                "[0;37m" + kCrLf);
}

TEST_F(ReportTest, ClosingRuleIsTheDoubleRule) {
  EXPECT_EQ(closingRule(Rendering::Plain), kDouble + kCrLf);
  EXPECT_EQ(closingRule(Rendering::Ansi), kEsc + "[0;37m" + kDouble + kCrLf);
}

// The plain text leaves out the CR LF, which the loop adds; what names the case in a failure
// message.
struct RowCase {
  const char* what;
  float game;
  GameFile row;
  std::string plain;
};

TEST_F(ReportTest, PlainGameRowsKeepTheirColumns) {
  const std::string ten = "Tenletters";
  const std::string name29(29, 'n');
  // A row is 3 digits and a blank, two name fields of 29, a marker of 3, four blanks and 4 places
  // for the moves: 4 + 58 + 3 + 4 + 4 = 73. The two empty strings before the moves fill members
  // that gameRow does not read. A number too wide for its places is printed whole after a percent
  // sign, so 12345 pushes past the field instead of losing digits.
  const RowCase cases[] = {
      {"a waiting game is the 73-character row",
       3,
       {ten, "**", "---", "", "", " 0"},
       "  3 " + ten + blanks(19) + "Needs an opponent !" + blanks(10) + "---" + "    " + "   0"},
      {"an opponent's name takes the second column",
       7,
       {"Ann", "Bob", "PL1", "", "", " 12"},
       "  7 Ann" + blanks(26) + "Bob" + blanks(26) + "PL1    " + "  12"},
      {"an empty marker shifts the moves to columns 67 to 70",
       12,
       {"Ann", "Bob", "", "", "", " 123"},
       " 12 Ann" + blanks(26) + "Bob" + blanks(26) + "    " + " 123"},
      {"game 100 fills the number's field",
       100,
       {"Ann", "Bob", "PL2", "", "", " 5"},
       "100 Ann" + blanks(26) + "Bob" + blanks(26) + "PL2    " + "   5"},
      {"names of 29 characters are followed by no space",
       1,
       {name29, name29, "PL1", "", "", " 9999"},
       "  1 " + name29 + name29 + "PL1    " + "9999"},
      {"longer names push the rest along without a pad",
       1,
       {name29 + "xy", name29 + "z", "PL1", "", "", " 1"},
       "  1 " + name29 + "xy" + name29 + "z" + "PL1    " + "   1"},
      {"a move count too wide for four positions",
       2,
       {"Ann", "Bob", "PL1", "", "", " 12345"},
       "  2 Ann" + blanks(26) + "Bob" + blanks(26) + "PL1    " + "%12345 "},
      {"a negative move count keeps its minus, in the field or not",
       2,
       {"Ann", "Bob", "PL1", "", "", "-5"},
       "  2 Ann" + blanks(26) + "Bob" + blanks(26) + "PL1    " + "  -5"},
      {"a negative move count that does not fit",
       2,
       {"Ann", "Bob", "PL1", "", "", "-1234"},
       "  2 Ann" + blanks(26) + "Bob" + blanks(26) + "PL1    " + "%-1234 "},
      {"an empty moves text counts 0, empty names get the whole pad",
       4,
       {"", "", "---", "", "", ""},
       "  4 " + blanks(29) + blanks(29) + "---    " + "   0"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(gameRow(Rendering::Plain, c.game, c.row), c.plain + kCrLf);
  }
  // A typical row fills 73 columns of the 80.
  EXPECT_EQ(gameRow(Rendering::Plain, cases[0].game, cases[0].row).size(), 73u + kCrLf.size());
}

TEST_F(ReportTest, AnsiGameRowColoursEachColumn) {
  // Carol has 5 letters and gets 24 blanks, as in the plain row: the sequences do not count
  // towards the field.
  EXPECT_EQ(gameRow(Rendering::Ansi, 3, GameFile{"Carol", "**", "---", "", "", " 0"}),
            kEsc + "[0;37;1m  3 " + kEsc + "[0;32;1mCarol" + blanks(24) + kEsc +
                "[0;33;1mNeeds an opponent !" + blanks(10) + kEsc + "[0;35;1m---    " + "   0" +
                kCrLf);
  // An empty marker still gets its colour sequence, because the moves that follow are printed in
  // that colour too.
  EXPECT_EQ(gameRow(Rendering::Ansi, 1, GameFile{"Ann", "Bob", "", "", "", " 12"}),
            kEsc + "[0;37;1m  1 " + kEsc + "[0;32;1mAnn" + blanks(26) + kEsc + "[0;33;1mBob" +
                blanks(26) + kEsc + "[0;35;1m    " + "  12" + kCrLf);
}

}  // namespace
}  // namespace jk
