/*
 * Draws the modelled text screen in a console window, sending only what changed. Changes widen a
 * span of columns kept for each row; showing reads those spans' cells from the model, writes them
 * and empties the spans. Clearing takes the window's current position as the new origin and marks
 * every row whole, so the next show redraws the full screen there.
 */
#include "platform/win32/win32_screen.h"

#include <algorithm>
#include <vector>

#include "platform/code_page_437.h"

namespace jk {

namespace {

// The console's attribute for a PC colour: the same four bits, on black. The
// console cannot blink, so colours 16 and up show steady.
WORD attributeOf(int colour) {
  return static_cast<WORD>(colour & 0x0F);
}

}  // namespace

ConsoleOutput::ConsoleOutput(HANDLE output) : output_(output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output_, &info)) origin_ = {info.srWindow.Left, info.srWindow.Top};
}

// Rows and columns count from 1. One span covers all of a row's changes: columns 5 and 20 give 5
// to 20, and the cells between are rewritten unchanged.
void ConsoleOutput::changed(int row, int column) {
  Dirty& d = dirty_[row - 1];
  d.first = std::min(d.first, column);
  d.last = std::max(d.last, column);
}

void ConsoleOutput::show(const ScreenModel& model) {
  for (int r = 1; r <= kScreenRows; ++r) {
    Dirty& d = dirty_[r - 1];
    // Columns start at 1, so a last of 0 can only mean an untouched row.
    if (d.last == 0) continue;
    std::vector<CHAR_INFO> cells;
    for (int c = d.first; c <= d.last; ++c) {
      const ScreenCell& cell = model.cell(r, c);
      cells.push_back({{static_cast<WCHAR>(glyphOf(cell.character))}, attributeOf(cell.colour)});
    }
    COORD size{static_cast<SHORT>(cells.size()), 1};
    // Both edges are inclusive: with origin X 10, columns 3 to 7 fill buffer columns 12 to 16,
    // five cells.
    SMALL_RECT area{
        static_cast<SHORT>(origin_.X + d.first - 1), static_cast<SHORT>(origin_.Y + r - 1),
        static_cast<SHORT>(origin_.X + d.last - 1), static_cast<SHORT>(origin_.Y + r - 1)};
    WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &area);
    d = Dirty{};
  }
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + model.column() - 1),
                                          static_cast<SHORT>(origin_.Y + model.row() - 1)});
}

void ConsoleOutput::clearing(const ScreenModel& model) {
  // The screen is the console window as it is now; what the window held
  // before is cleared with it.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    origin_ = {info.srWindow.Left, info.srWindow.Top};
    DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
      DWORD done = 0;
      COORD at{info.srWindow.Left, y};
      FillConsoleOutputCharacterW(output_, L' ', width, at, &done);
      FillConsoleOutputAttribute(output_, attributeOf(model.colour()), width, at, &done);
    }
  }
  dirty_.fill(Dirty{1, kScreenColumns});
}

void ConsoleOutput::end(const ScreenModel& model, bool finished) {
  show(model);
  if (finished) return;
  // Rows count from 1 but buffer offsets from 0, so adding last itself lands one row below: last 5
  // gives offset 5, the sixth row.
  int last = model.lastFilledRow();
  if (model.column() > 1) last = std::max(last, model.row());
  SetConsoleCursorPosition(output_, COORD{origin_.X, static_cast<SHORT>(origin_.Y + last)});
}

}  // namespace jk
