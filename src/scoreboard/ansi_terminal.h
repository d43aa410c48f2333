#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jk {

// The caller's screen that ANSI bulletins are drawn for: 80 columns, and 25
// rows that cursor positions address.
constexpr int kTerminalColumns = 80;
constexpr int kTerminalRows = 25;
// No bulletin picture grows past this many rows (the report of 999 games takes
// about a thousand); what would come below is dropped.
constexpr std::size_t kTerminalRowCap = 10000;

// Colours by their ANSI numbers: 0 black, 1 red, 2 green, 3 yellow (brown on
// the PC), 4 blue, 5 magenta, 6 cyan, 7 white; 8 to 15 the bright ones.
struct TerminalCell {
  unsigned char character = ' ';  // code page 437
  unsigned char foreground = 7;   // 0 to 15
  unsigned char background = 0;   // 0 to 7
  bool blink = false;

  bool operator==(const TerminalCell&) const = default;
  // Nothing shows there: a blank on the black background.
  bool blank() const { return (character == ' ' || character == 0) && background == 0; }
};

using TerminalRow = std::array<TerminalCell, kTerminalColumns>;

// Bytes interpreted as a DOS caller's ANSI terminal (ANSI.SYS) shows them.
// Select graphic rendition 0, 1, 5, 7, 8, 30 to 37 and 40 to 47, several in one
// sequence and an empty one as 0; cursor position (H, f) and moves (A, B, C,
// D); save and restore (s, u); erase display (J) and line (K); CR, LF, TAB to
// the next multiple of 8, BS, BEL; every other byte is a character, control
// bytes included (byte 1 shows the smiling face). Text ends at a Ctrl-Z. A
// sequence that is unknown, private or broken is skipped, never shown: the
// byte that breaks it (a control, or a byte of 128 or more) is taken as
// text again.
//
// A character in column 80 leaves the cursor there; the next one wraps to the
// next row first. A line feed on the last of the 25 rows scrolls: the picture
// grows by a row and the screen moves down with it. Erasing the whole display
// (2J) starts a fresh screen below whatever the screen holds, so nothing drawn
// before is lost from the picture, and homes the cursor.
class AnsiTerminal {
 public:
  // Interprets the bytes in turn; false once the text has ended (a Ctrl-Z,
  // or the row cap reached), after which bytes are ignored.
  bool feed(std::string_view bytes);

  // The picture: every row drawn, up to the last that holds anything.
  std::size_t rowCount() const;
  const TerminalRow& row(std::size_t index) const { return rows_[index]; }
  // The 80 characters of a row as UTF-8 glyphs, trailing blanks kept.
  std::string rowText(std::size_t index) const;

 private:
  // A sequence with a private or intermediate byte is read to its end and
  // ignored.
  enum class State { kText, kEscape, kEscapeIntermediate, kSequence, kIgnoredSequence };

  void text(unsigned char byte);
  void put(unsigned char character);
  // Moves the screen down the picture by that many rows, the picture growing
  // with it; ends the text instead when that would pass the row cap.
  void scroll(std::size_t rows);
  void sequence(unsigned char final);
  void selectGraphicRendition();
  // Blanks the screen's cells from first to last (counted in reading order
  // from 0) that an erase parameter takes: from the cursor on (0), up to it
  // (1) or all of them (2).
  void erase(int how, int first, int last);
  void freshScreen();
  TerminalRow& screenRow(int row) { return rows_[top_ + static_cast<std::size_t>(row) - 1]; }
  TerminalCell erased() const;
  int parameter(std::size_t index, int otherwise) const {
    return parameters_[index].value_or(otherwise);
  }

  std::vector<TerminalRow> rows_ = std::vector<TerminalRow>(kTerminalRows);
  std::size_t top_ = 0;  // the picture's row at the top of the screen
  int row_ = 1;          // the cursor on the screen, from 1
  int column_ = 1;
  bool pendingWrap_ = false;
  std::pair<int, int> saved_{1, 1};  // row and column
  bool ended_ = false;

  // The graphic rendition in force.
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool concealed_ = false;

  // The sequence being read: its parameters so far, and which one the digits
  // go to (as many as the semicolons before them).
  State state_ = State::kText;
  static constexpr std::size_t kMaxParameters = 16;
  std::array<std::optional<int>, kMaxParameters> parameters_{};
  std::size_t parameterIndex_ = 0;
};

}  // namespace jk
