/*
 * Checks the picture an AnsiTerminal builds from strings of bytes, using a new terminal for each
 * case so that no cursor, colour or half-read sequence carries over. The layout table runs through
 * fed, which makes the terminal, and rowsOf, which turns its picture into strings to compare
 * whole. The colour table feeds its bytes directly and looks at a single cell. The last test
 * covers the two ways a text ends, Ctrl-Z and the row cap.
 */
#include "scoreboard/ansi_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jk {
namespace {

// The picture's rows as UTF-8, trailing blanks dropped.
std::vector<std::string> rowsOf(const AnsiTerminal& terminal) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < terminal.rowCount(); ++i) {
    std::string text = terminal.rowText(i);
    // On a row of blanks find_last_not_of gives npos, and adding 1 wraps that to 0, so the whole
    // string is erased. The expected lists therefore write such a row as "".
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// The bytes fed whole and then one at a time: a sequence split between two
// reads is the same sequence.
AnsiTerminal fed(const std::string& bytes, bool byteByByte) {
  AnsiTerminal terminal;
  if (!byteByByte) {
    terminal.feed(bytes);
    return terminal;
  }
  // Works only because the terminal keeps its parser state and parameters between calls to feed.
  for (char c : bytes) terminal.feed(std::string(1, c));
  return terminal;
}

// The rows are the entire picture, including those scrolled off the screen, so a row too many or
// too few fails as surely as wrong text.
struct Layout {
  const char* what;
  std::string bytes;
  std::vector<std::string> rows;
};

TEST(AnsiTerminal, PlacesTheTextAsACallersTerminalShowsIt) {
  const std::string eighty(80, 'x');
  const std::string thirtyLines = [] {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text;
  }();
  std::vector<std::string> scrolled;
  for (int i = 1; i <= 30; ++i) scrolled.push_back("L" + std::to_string(i));
  // Of the 30 line feeds, 24 take the cursor from row 1 to row 25 and the other 6 scroll. The top
  // of the screen is then the picture's seventh row, index 6, and homing there to write X turns L7
  // into X7.
  scrolled[6] = "X7";

  // A hex escape takes in every hex digit after it, so a literal is split where the next character
  // is one, as the B after \x1a or the c after \x1b.
  const Layout cases[] = {
      {"CR LF", "AB\r\nCD", {"AB", "CD"}},
      {"a line feed keeps the column", "AB\nCD", {"AB", "  CD"}},
      {"a carriage return goes back", "ABCD\rx", {"xBCD"}},
      {"tab to the next multiple of 8", "A\tB\tC", {"A       B       C"}},
      {"tabs stop at column 80", std::string(12, '\t') + "X", {std::string(79, ' ') + "X"}},
      {"80 characters and CR LF leave no empty row", eighty + "\r\nY", {eighty, "Y"}},
      {"the 81st character wraps", eighty + "Y", {eighty, "Y"}},
      {"backspace", "AB\bC", {"AC"}},
      {"the bell shows nothing", "A\aB", {"AB"}},
      {"control bytes are glyphs", "\x01\x02\x03\x04\x0b\x0c\x0e\x7f", {"☺☻♥♦♂♀♫⌂"}},
      {"code page 437", "\xC4\xCD\xB0\xDB\x82\xE1", {"─═░█éß"}},
      {"Ctrl-Z ends the text",
       "A\x1a"
       "B\r\nC",
       {"A"}},
      {"position", "\x1b[2;5HX", {"", "    X"}},
      {"position with f, the column left out", "\x1b[3fX", {"", "", "X"}},
      {"home", "abc\x1b[HX", {"Xbc"}},
      {"position 0 is the first", "abc\x1b[0;0HX", {"Xbc"}},
      {"a position off the screen is its edge",
       "\x1b[99;99HX",
       {"", "", "", "", "",
        "", "", "", "", "",
        "", "", "", "", "",
        "", "", "", "", "",
        "", "", "", "", std::string(79, ' ') + "X"}},
      {"down", "\x1b[3BX\x1b[BY", {"", "", "", "X", " Y"}},
      {"up, stopping at the top", "\r\n\r\n\x1b[AX\x1b[9AY", {" Y", "X"}},
      {"back", "ABC\x1b[2DX\x1b[9DY", {"YXC"}},
      {"forward, stopping at column 80",
       "\x1b[5CX\x1b[200CY",
       {"     X" + std::string(73, ' ') + "Y"}},
      {"a distance of 0 is 1", "ABC\x1b[0DX", {"ABX"}},
      {"save and restore", "AB\x1b[sCD\r\n\x1b[uX", {"ABXD"}},
      {"restore without a save homes", "AB\x1b[uX", {"XB"}},
      {"erase to the end of the line", "ABCDEF\x1b[1;3H\x1b[K", {"AB"}},
      {"erase to the start of the line", "ABCDEF\x1b[1;3H\x1b[1K", {"   DEF"}},
      {"erase the line", "ABCDEF\x1b[1;3H\x1b[2KX", {"  X"}},
      {"erase below", "A\r\nBB\r\nC\x1b[2;2H\x1b[J", {"A", "B"}},
      {"erase above", "A\r\nBB\r\nC\x1b[2;1H\x1b[1J", {"", " B", "C"}},
      {"erase the display: a fresh screen below, homed", "A\r\nB\x1b[2JX", {"A", "B", "X"}},
      {"erase an empty display", "\x1b[2J\x1b[2JX", {"X"}},
      {"scrolling moves the screen down", thirtyLines + "\x1b[1;1HX", scrolled},
      {"trailing empty rows are not drawn", "A\r\n\r\n\r\n", {"A"}},
      {"nothing", "", {}},
      // Broken and unknown sequences: skipped, never shown.
      {"a line end breaks a sequence off", "\x1b[12\r\nX", {"", "X"}},
      {"a sequence cut short at the end", "AB\x1b[1;3", {"AB"}},
      {"a byte of 128 or more breaks a sequence off", "\x1b[5\xC4X", {"─X"}},
      {"private modes", "\x1b[?25lA\x1b[=7hB", {"AB"}},
      {"intermediate bytes", "\x1b(BA\x1b[ qB", {"AB"}},
      {"two-byte sequences",
       "\x1b"
       "cA\x1bMB",
       {"AB"}},
      {"an escape begins anew", "\x1b\x1b[2CX", {"  X"}},
      {"an escape breaks a sequence off", "\x1b[3\x1b[2CX", {"  X"}},
      {"unknown final bytes", "A\x1b[6nB\x1b[1;2rC\x1b[4hD", {"ABCD"}},
      {"sub-parameters", "A\x1b[38:5:1mB", {"AB"}},
      {"a huge parameter", "\x1b[99999999999999999999CX", {std::string(79, ' ') + "X"}},
      {"an escape and a control", "\x1b\r\nX", {"", "X"}},
      {"Ctrl-Z inside a sequence ends the text",
       "A\x1b[1\x1a"
       "B",
       {"A"}},
  };
  for (const Layout& c : cases) {
    // A case that fails only byte by byte points to something lost between two calls of feed, not
    // to a wrong reading of the sequence.
    for (bool byteByByte : {false, true}) {
      AnsiTerminal terminal = fed(c.bytes, byteByByte);
      EXPECT_EQ(rowsOf(terminal), c.rows) << c.what << (byteByByte ? " (byte by byte)" : "");
    }
  }
}

// The row counts down the picture, not the screen: after "A" and a 2J the screen covers picture
// rows 2 to 26, so its last row is 26.
struct Rendition {
  const char* what;
  std::string bytes;
  int row, column;  // from 1
  int foreground, background;
  bool blink;
};

TEST(AnsiTerminal, KeepsTheColoursOfEachCell) {
  // Bold adds 8 after reverse has swapped the colours: 1;31;7 puts background 0 in front, making
  // it 8, over background 1. In the case with 17 parameters the sixteen 1s fill the slots and the
  // 31 is dropped, which leaves 7 + 8 = 15.
  const Rendition cases[] = {
      {"the default", "X", 1, 1, 7, 0, false},
      {"a foreground", "\x1b[31mX", 1, 1, 1, 0, false},
      {"bold makes it bright", "\x1b[1;31mX", 1, 1, 9, 0, false},
      {"in either order", "\x1b[31;1mX", 1, 1, 9, 0, false},
      {"in two sequences", "\x1b[1m\x1b[34mX", 1, 1, 12, 0, false},
      {"a background", "\x1b[44mX", 1, 1, 7, 4, false},
      {"blink", "\x1b[5mX", 1, 1, 7, 0, true},
      {"several in one", "\x1b[1;5;33;44mX", 1, 1, 11, 4, true},
      {"an empty one resets", "\x1b[1;5;33;44mX\x1b[mY", 1, 2, 7, 0, false},
      {"0 resets", "\x1b[1;33;44m\x1b[0mX", 1, 1, 7, 0, false},
      {"an empty parameter is 0", "\x1b[1;33m\x1b[;32mX", 1, 1, 2, 0, false},
      {"reverse", "\x1b[31;44;7mX", 1, 1, 4, 1, false},
      {"reverse keeps the brightness on the foreground", "\x1b[1;31;7mX", 1, 1, 8, 1, false},
      {"concealed", "\x1b[32;46;8mX", 1, 1, 6, 6, false},
      {"an unknown one changes nothing", "\x1b[1;36m\x1b[50;22;39;49mX", 1, 1, 14, 0, false},
      {"the report's heading", "\x1b[0;37m\x1b[50;36mX", 1, 1, 6, 0, false},
      {"38;5 takes 5 as blink", "\x1b[38;5;200mX", 1, 1, 7, 0, true},
      {"past 16 parameters nothing counts", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mX", 1, 1, 15,
       0, false},
      {"erasing the line takes the background", "\x1b[44mAB\x1b[K", 1, 5, 7, 4, false},
      {"erasing the display takes the background", "\x1b[41m\x1b[2J", 25, 80, 7, 1, false},
      {"a fresh screen is the background's", "A\x1b[42m\x1b[2J", 26, 1, 7, 2, false},
      {"text after an erase", "\x1b[41m\x1b[2J\x1b[0mX", 1, 1, 7, 0, false},
  };
  for (const Rendition& c : cases) {
    AnsiTerminal terminal;
    terminal.feed(c.bytes);
    // Must come before the cell is read, since row() does no bounds check. Rows that were only
    // erased count here because their background is not black.
    ASSERT_GE(terminal.rowCount(), static_cast<std::size_t>(c.row)) << c.what;
    const TerminalCell& cell =
        terminal.row(static_cast<std::size_t>(c.row) - 1)[static_cast<std::size_t>(c.column) - 1];
    EXPECT_EQ(cell.foreground, c.foreground) << c.what;
    EXPECT_EQ(cell.background, c.background) << c.what;
    EXPECT_EQ(cell.blink, c.blink) << c.what;
  }
}

TEST(AnsiTerminal, EndsAtCtrlZAndAtTheRowCap) {
  AnsiTerminal terminal;
  EXPECT_TRUE(terminal.feed("A"));
  EXPECT_FALSE(terminal.feed("\x1a"));
  EXPECT_FALSE(terminal.feed("B"));
  EXPECT_FALSE(terminal.feed(""));  // and stays ended
  // A row's text keeps its trailing blanks, so the space after A shows that the B was ignored.
  EXPECT_EQ(terminal.rowText(0).substr(0, 2), "A ");

  AnsiTerminal tall;
  std::string lines;
  for (std::size_t i = 0; i < kTerminalRowCap + 100; ++i) lines += "row\r\n";
  // After 24 line feeds down the screen, 9975 scrolls bring the picture to 10000 rows. The 10000th
  // "row" still lands, and its line feed ends the text.
  EXPECT_FALSE(tall.feed(lines));
  EXPECT_EQ(tall.rowCount(), kTerminalRowCap);
  EXPECT_EQ(tall.rowText(kTerminalRowCap - 1).substr(0, 3), "row");

  // Fresh screens cannot pass the cap either.
  AnsiTerminal screens;
  std::string pages;
  // Each 2J moves the screen down by just the one row in use, so the pages stack up row by row.
  for (std::size_t i = 0; i < kTerminalRowCap; ++i) pages += "page\x1b[2J";
  EXPECT_FALSE(screens.feed(pages));
  // An upper bound, not equality: the screen needs 25 rows below its top, so the text ends at page
  // 9976 and the blank rows under it are not counted.
  EXPECT_LE(screens.rowCount(), kTerminalRowCap);
}

}  // namespace
}  // namespace jk
