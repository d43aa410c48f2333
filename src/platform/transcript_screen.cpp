#include "platform/transcript_screen.h"

#include <string>

namespace jk {

TranscriptScreen::TranscriptScreen(std::function<void(std::string_view)> write)
    : write_(std::move(write)) {
  model_.onScrollOff = [this](const ScreenRow& row) { write_(rowGlyphs(row) + "\n"); };
}

void TranscriptScreen::writePage() {
  if (!shown_) return;
  shown_ = false;
  int last = kScreenRows;
  while (last > 0 && model_.blankRow(last)) --last;
  std::string page;
  for (int r = 1; r <= last; ++r) page += model_.rowGlyphs(r) + "\n";
  write_(page);
}

void TranscriptScreen::clear() {
  writePage();
  model_.clear();
}

void TranscriptScreen::print(std::string_view text) {
  shown_ = true;
  model_.print(text);
}

void TranscriptScreen::endLine() {
  shown_ = true;
  model_.endLine();
}

void TranscriptScreen::printProgramOutput(std::string_view bytes) {
  shown_ = true;
  model_.printTeletype(bytes);
}

}  // namespace jk
