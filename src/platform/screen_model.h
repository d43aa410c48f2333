#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace jk {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct ScreenCell {
  unsigned char character = ' ';
  int colour = 7;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

// The PC text screen as memory: a character and a colour per cell and a cursor.
// Printing in column 80 wraps before the next character, so a line of exactly
// 80 characters followed by a line end leaves no empty line, as on the PC.
class ScreenModel {
 public:
  ScreenModel();

  void clear();
  void locate(int row, int column);
  void setColour(int colour) { colour_ = colour; }
  int colour() const { return colour_; }
  void print(std::string_view text);
  void endLine();
  void printTeletype(std::string_view bytes);

  int row() const { return row_; }
  // The column where the next character goes (81 never shows: it wraps first).
  int column() const { return pendingWrap_ ? kScreenColumns : column_; }
  const ScreenCell& cell(int row, int column) const { return rows_[row - 1][column - 1]; }
  // The characters of a row, code page 437, trailing blanks kept.
  std::string rowText(int row) const;
  // The characters of a row as UTF-8 glyphs, trailing blanks dropped.
  std::string rowGlyphs(int row) const;
  bool blankRow(int row) const;

  // Called with a row as it scrolls off the top.
  std::function<void(const ScreenRow&)> onScrollOff;
  // Called with each cell that changes (rows and columns from 1); a scroll
  // reports every cell.
  std::function<void(int row, int column)> onCellChanged;

 private:
  void put(unsigned char character);
  void nextRow();

  std::array<ScreenRow, kScreenRows> rows_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  int colour_ = 7;
};

std::string rowGlyphs(const ScreenRow& row);

}  // namespace jk
