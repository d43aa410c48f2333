/*
 * Collects screen output in a model and writes it out as pages of text: clear and finish send the
 * page, and the printing calls mark it through shown_ as having something to send. The first
 * failed write ends all further writing.
 */
#include "platform/transcript_screen.h"

#include <string>

namespace jk {

TranscriptScreen::TranscriptScreen(std::function<HostError(std::string_view)> write,
                                   std::string lineEnd)
    : write_(std::move(write)), lineEnd_(std::move(lineEnd)) {
  model_.onScrollOff = [this](const ScreenRow& row) { put(rowGlyphs(row) + lineEnd_); };
}

void TranscriptScreen::put(const std::string& text) {
  if (failure_) return;
  if (HostError e = write_(text)) failure_ = e.reason;
}

void TranscriptScreen::writePage() {
  if (!shown_) return;
  // Reset here so that the destructor, running after finish, does not send the same page again.
  shown_ = false;
  int last = kScreenRows;
  while (last > 0 && model_.blankRow(last)) --last;
  std::string page;
  for (int r = 1; r <= last; ++r) page += model_.rowGlyphs(r) + lineEnd_;
  put(page);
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
