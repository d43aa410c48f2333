/*
 * Draws the credits and title screens on a fake platform and reads the result back from its screen
 * model, cell by cell where colour matters. Model rows and columns count from 1 while string
 * offsets count from 0, so column 21 is offset 20. The title test also compares the frame's bytes
 * with advertisementFrame and uses the recorded pauses to prove that the slogan was typed one
 * character at a time.
 */
#include "console/screens.h"

#include <gtest/gtest.h>

#include "database/program_state.h"
#include "platform/clock.h"
#include "platform/code_page_437.h"
#include "platform/fake/fake_platform.h"
#include "platform/screen_model_fixture.h"

namespace jk {
namespace {

class ScreensTest : public ::testing::Test {
 protected:
  std::string row(int r) { return rowText(fake.screen.model, r); }
  int colourAt(int r, int c) { return fake.screen.model.cell(r, c).colour; }

  FakePlatform fake;
  ProgramState state{fake.platform};
};

TEST_F(ScreensTest, CreditsCentreTheBoardNameAndEndOnTheSearchLine) {
  state.configuration.boardName = "The Rusty Anchor BBS!";  // 21 characters: 30 blanks
  showCredits(state);
  const ScreenModel& m = fake.screen.model;
  // The 59 spare blanks split as 30 before the name and 29 after it, unlike the centred lines
  // below, which leave the odd blank after the text.
  EXPECT_EQ(row(1), std::string(30, ' ') + "The Rusty Anchor BBS!" + std::string(29, ' '));
  EXPECT_EQ(colourAt(1, 31), 13);
  EXPECT_TRUE(m.blankRow(2));
  EXPECT_EQ(row(3).substr(0, 60), std::string(21, ' ') + "Multiplayer Jumpking Door Sysop Utility");
  EXPECT_EQ(colourAt(3, 22), 14);
  EXPECT_TRUE(m.blankRow(4));
  // Half the spare width, rounded down: lines of 46, 24 and 7 characters give 17, 28 and 36.
  const int pads[] = {17, 28, 36};
  for (int r = 5; r <= 7; ++r) {
    EXPECT_EQ(row(r).find_first_not_of(' '), static_cast<std::size_t>(pads[r - 5])) << r;
    EXPECT_EQ(colourAt(r, pads[r - 5] + 1), 10);
  }
  EXPECT_TRUE(m.blankRow(8) && m.blankRow(9) && m.blankRow(12));
  EXPECT_EQ(row(10).find_first_not_of(' '), 24u);
  EXPECT_EQ(row(11).find_first_not_of(' '), 17u);
  EXPECT_EQ(row(11).find_last_not_of(' '), 17u + 46 - 1);
  EXPECT_EQ(colourAt(10, 25), 11);
  EXPECT_EQ(row(13), "Searching the Database" + std::string(58, ' '));
  EXPECT_EQ(colourAt(13, 1), 7);
  EXPECT_EQ(m.row(), 13);
  // The search text ends in two blanks that the row comparison can't tell from an empty row end;
  // 24 characters printed put the cursor on column 25.
  EXPECT_EQ(m.column(), 25);
  EXPECT_EQ(m.colour(), 7);
}

TEST_F(ScreensTest, BoardNamePadsFollowTheEvenRule) {
  struct Case {
    std::size_t length;
    std::size_t pad;
  };
  // A half goes to the even number: length 23 leaves 57 blanks, and 28.5 becomes 28, while length
  // 21 above turns 29.5 into 30. Length 85 would give a negative pad, which is held at 0.
  for (Case c : {Case{23, 28}, Case{20, 30}, Case{0, 40}, Case{80, 0}, Case{85, 0}}) {
    FakePlatform f;
    ProgramState s(f.platform);
    s.configuration.boardName = std::string(c.length, 'B');
    showCredits(s);
    std::string first = rowText(f.screen.model, 1);
    if (c.length == 0)
      EXPECT_TRUE(f.screen.model.blankRow(1));
    else
      EXPECT_EQ(first.find('B'), c.pad) << c.length;
    EXPECT_EQ(f.screen.printed.substr(0, 7), "<clear>");
  }
}

TEST_F(ScreensTest, TitleScreenDrawsTheFrameAndTypesTheSlogan) {
  // Text put there beforehand shows that the title screen clears the old picture; row 1 must come
  // out blank.
  fake.screen.print("left over");
  showTitleScreen(state);
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(2).substr(20, 39), "Jumpking Door Version 3.0 Sysop Utility");
  EXPECT_EQ(row(2).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(colourAt(2, 21), 14);
  EXPECT_EQ(row(3).find_first_not_of(' '), 24u);
  EXPECT_EQ(row(3).find_last_not_of(' '), 24u + 31 - 1);

  // The frame, byte for byte (the slogan typed over the left box aside).
  auto frame = advertisementFrame();
  EXPECT_EQ(frame[0], "  \xD5" + std::string(20, '\xCD') + "\xB8" + std::string(26, ' ') + "\xD5" +
                          std::string(22, '\xCD') + "\xB8");
  EXPECT_EQ(frame[1].substr(0, 51), "  \xB3" + std::string(20, ' ') + "\xC3\xC4\xBF" +
                                        std::string(22, ' ') + "\xDA\xC4\xB4");
  EXPECT_EQ(frame[4].substr(0, 51),
            "  \xB3" + std::string(20, ' ') + "\xB3 \xB3" + std::string(22, ' ') + "\xB3 \xB3");
  EXPECT_EQ(frame[4].substr(51, 22), std::string(22, ' '));  // row 9 holds no advertisement
  EXPECT_EQ(frame[8], "  \xD4\xCD\xCD\xD1" + std::string(17, '\xCD') + "\xBE \xB3" +
                          std::string(22, ' ') + "\xB3 \xD4" + std::string(19, '\xCD') +
                          "\xD1\xCD\xCD\xBE");
  EXPECT_EQ(frame[9], "     \xC0" + std::string(19, '\xC4') + "\xD9" + std::string(22, ' ') +
                          "\xC0" + std::string(21, '\xC4') + "\xD9   ");
  for (const auto& line : frame) {
    // The frame is written in glyphs that take several bytes each, so 74 bytes a line shows that
    // each glyph became a single byte.
    EXPECT_EQ(line.size(), 74u);
    EXPECT_EQ(line.back() == '\xB3' || line.back() == '\xB8' || line.back() == '\xBE' ||
                  line.back() == ' ',
              true);
  }
  EXPECT_NE(frame[1][51], ' ');  // row 6's advertisement starts at column 52
  for (int i : {2, 3, 5, 6, 7}) EXPECT_EQ(frame[static_cast<std::size_t>(i)][51], ' ') << i;
  for (int r = 5; r <= 14; ++r) {
    std::string shown = row(r).substr(0, 74);
    std::string drawn = frame[static_cast<std::size_t>(r - 5)];
    if (r >= 6 && r <= 12) {
      // Offsets 3 to 22 are the inside of the left box. They are blanked in both strings, so the
      // borders and the right box are still compared.
      shown.replace(3, 20, 20, ' ');  // the slogan and the face in the left box
      drawn.replace(3, 20, 20, ' ');
    }
    EXPECT_EQ(shown, drawn) << r;
    // On row 14 column 3 is a blank, but it was printed with the frame and so carries its colour
    // too.
    EXPECT_EQ(colourAt(r, 3), 6) << r;
  }

  struct Slogan {
    int row, colour, length;
  };
  int typed = 0;
  for (Slogan s : {Slogan{6, 9, 8}, Slogan{7, 10, 8}, Slogan{8, 11, 8}, Slogan{10, 13, 3},
                   Slogan{11, 14, 7}}) {
    std::string text = row(s.row).substr(5, static_cast<std::size_t>(s.length));
    EXPECT_NE(text.front(), ' ') << s.row;
    EXPECT_NE(text.back(), ' ') << s.row;
    // With both ends of the text filled, a blank right after it pins the length exactly.
    EXPECT_EQ(row(s.row)[static_cast<std::size_t>(5 + s.length)], ' ') << s.row;
    EXPECT_EQ(colourAt(s.row, 6), s.colour);
    typed += s.length;
  }
  // One pause for each character typed, and nothing else waited for.
  EXPECT_EQ(fake.clock.pauses,
            std::vector<int>(static_cast<std::size_t>(typed), kTypingPauseTicks));
  EXPECT_EQ(typed, 34);
  EXPECT_EQ(fake.screen.model.cell(12, 20).character, 1);
  EXPECT_EQ(colourAt(12, 20), 21);
  EXPECT_EQ(fake.screen.model.row(), 18);
  EXPECT_EQ(fake.screen.model.column(), 1);
  EXPECT_EQ(fake.screen.model.colour(), 7);
}

}  // namespace
}  // namespace jk
