#include <algorithm>
#include <new>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_services.h"

namespace jk {

namespace {

// SGR foreground numbers in the PC's colour order.
constexpr int kForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string TerminalOutput::colourSequence(int colour) {
  bool blinking = colour >= 16;
  int pc = (blinking ? colour - 16 : colour) & 15;
  return std::string("\x1b[0;") + (blinking ? "5;" : "") + std::to_string(kForeground[pc]) + ";40m";
}

void TerminalOutput::show(const ScreenModel& model) {
  std::string pending = std::exchange(pending_, {});
  int atRow = 0, atColumn = 0;  // where the terminal's cursor is, 0 unknown
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      if (!changed_[r - 1][c - 1]) continue;
      changed_[r - 1][c - 1] = false;
      const ScreenCell& cell = model.cell(r, c);
      if (r != atRow || c != atColumn) pending += cursorTo(r, c);
      if (colourShown_ && cell.colour != shownColour_) {
        pending += colourSequence(cell.colour);
        shownColour_ = cell.colour;
      }
      appendUtf8(pending, glyphOf(cell.character));
      // After column 80 the terminal waits to wrap: place the next cell anew.
      atRow = r;
      atColumn = c < kScreenColumns ? c + 1 : 0;
    }
  }
  int row = model.row(), column = model.column();
  if (row != atRow || column != atColumn) pending += cursorTo(row, column);
  (void)writeWhole(fd_, pending);
}

void TerminalOutput::clearing(const ScreenModel&) {
  for (auto& row : changed_) row.fill(false);
  shownColour_ = -1;
  pending_ = "\x1b[0m\x1b[2J\x1b[H";
}

void TerminalOutput::end(const ScreenModel& model, bool finished) {
  if (finished) {
    shownColour_ = -1;
    pending_ = "\x1b[0m";
    show(model);
    return;
  }
  int last = model.lastFilledRow();
  if (model.column() > 1) last = std::max(last, model.row());
  try {
    show(model);
    std::string restore = "\x1b[0m\x1b[?25h";
    // Below the bottom row only a line end gets the shell's prompt a row of its own.
    restore += last < kScreenRows ? cursorTo(last + 1, 1) : cursorTo(kScreenRows, 1) + "\r\n";
    (void)writeWhole(fd_, restore);
  } catch (const std::bad_alloc&) {
    // Out of memory: the attributes and the cursor at least.
    (void)writeWhole(fd_, "\x1b[0m\x1b[?25h\r\n");
  }
}

}  // namespace jk
