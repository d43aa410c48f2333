#pragma once

#include <string_view>

namespace jk {

// The PC's text colours that the screens use (foreground only; 16 added
// makes a colour blink).
constexpr int kBrown = 6;
constexpr int kGrey = 7;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBlinkingMagenta = 5 + 16;

// The PC text screen, 80 x 25, foreground colour only. Texts are code page 437
// bytes; every byte shows as its glyph.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual void clear() = 0;
  // Rows and columns count from 1.
  virtual void locate(int row, int column) = 0;
  virtual void setColour(int colour) = 0;
  // The column where the next character goes, from 1.
  virtual int column() const = 0;
  // Prints at the cursor with wrap at column 80 and scroll at row 25.
  virtual void print(std::string_view text) = 0;
  virtual void endLine() = 0;
  // Output of another program: CR, LF, TAB, BS and BEL act as on a teletype.
  virtual void printProgramOutput(std::string_view bytes) = 0;
  // The program ends: what is still to be shown is shown, attributes reset.
  virtual void finish() = 0;
};

}  // namespace jk
