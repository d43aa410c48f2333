/*
 * Keeps an 80 by 25 text page in memory and turns it into UTF-8 rows for a transcript. Printed
 * characters go through ScreenModel::put, which fills a cell and tells the output of it, while
 * endLine moves down or scrolls. A ModelScreen that goes away unfinished still ends its output,
 * and TranscriptOutput lays out the page and writes it until a first failure silences it.
 */
#include "platform/screen_model.h"

#include <algorithm>
#include <new>

#include "platform/code_page_437.h"

namespace jk {

void ScreenModel::clear() {
  for (auto& r : rows_) r.fill(ScreenCell{' ', colour_});
  locate(1, 1);
}

void ScreenModel::locate(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
  pendingWrap_ = false;
}

void ScreenModel::endLine() {
  column_ = 1;
  pendingWrap_ = false;
  if (row_ < kScreenRows) {
    ++row_;
    return;
  }
  // The output must get the top row before the move below overwrites it.
  if (output_) output_->scrolledOff(rows_[0]);
  std::move(rows_.begin() + 1, rows_.end(), rows_.begin());
  rows_[kScreenRows - 1].fill(ScreenCell{' ', colour_});
  if (output_)
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c) output_->changed(r, c);
}

// A character in column 80 leaves the cursor there and only sets pendingWrap_; the next character
// makes the line end. So 80 characters followed by endLine move down one row, not two.
void ScreenModel::put(unsigned char character) {
  if (pendingWrap_) endLine();
  rows_[row_ - 1][column_ - 1] = ScreenCell{character, colour_};
  if (output_) output_->changed(row_, column_);
  if (column_ == kScreenColumns)
    pendingWrap_ = true;
  else
    ++column_;
}

void ScreenModel::print(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
}

void ScreenModel::printTeletype(std::string_view bytes) {
  for (char b : bytes) {
    switch (b) {
      case '\r':
        locate(row_, 1);
        break;
      case '\n': {
        int keep = column();
        endLine();
        column_ = keep;
        break;
      }
      // Writes at least one blank, then goes on to the next stop: from column 1 to column 9. From
      // column 73 eight blanks fill the row, and only the pending wrap ends the loop, since
      // column_ stays at 80.
      case '\t':
        do put(' ');
        while (!pendingWrap_ && (column_ - 1) % 8 != 0);
        break;
      // With column 80 just filled the cursor counts as past it, so stepping back only cancels the
      // wrap and the next character overwrites column 80.
      case '\b':
        if (pendingWrap_)
          pendingWrap_ = false;
        else if (column_ > 1)
          --column_;
        break;
      case '\a':
        break;
      default:
        put(static_cast<unsigned char>(b));
    }
  }
}

std::string rowGlyphs(const ScreenRow& row) {
  int last = kScreenColumns;
  while (last > 0 && row[last - 1].character == ' ') --last;
  std::string out;
  for (int c = 0; c < last; ++c) appendUtf8(out, glyphOf(row[c].character));
  return out;
}

// Allocates nothing: a stopped run's terminal restore asks it when memory may
// be gone.
bool ScreenModel::blankRow(int row) const {
  return std::ranges::all_of(rows_[row - 1],
                             [](const ScreenCell& cell) { return cell.character == ' '; });
}

int ScreenModel::lastFilledRow() const {
  int last = kScreenRows;
  while (last > 0 && blankRow(last)) --last;
  return last;
}

// A run that stopped early (interrupted) leaves the output as one wants it
// found, when there is memory left to do so.
ModelScreen::~ModelScreen() {
  if (finished_) return;
  try {
    output_.end(model_, false);
  } catch (const std::bad_alloc&) {
  }
}

void TranscriptOutput::put(const std::string& text) {
  if (failure_) return;
  if (HostError e = write_(text)) failure_ = e.reason;
}

void TranscriptOutput::writePage(const ScreenModel& model) {
  int last = model.lastFilledRow();
  if (last == 0) return;
  std::string page;
  for (int r = 1; r <= last; ++r) page += rowGlyphs(model.cells(r)) + '\n';
  put(page);
}

}  // namespace jk
