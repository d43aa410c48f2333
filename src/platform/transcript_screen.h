#pragma once

#include <functional>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_model.h"

namespace jk {

// The screen as a plain UTF-8 transcript for a pipe, a file or cron's mail:
// each page once it is cleared or the program ends, rows to the last one that
// holds anything, trailing blanks dropped; rows that scroll off go as they go.
// No escape sequence is ever written.
class TranscriptScreen : public Screen {
 public:
  // write: hands text to the output; its failures are the host's to ignore,
  // since a closed or full output must not stop the maintenance.
  explicit TranscriptScreen(std::function<void(std::string_view)> write);

  void clear() override;
  void locate(int row, int column) override { model_.locate(row, column); }
  void setColour(int colour) override { model_.setColour(colour); }
  int colour() const override { return model_.colour(); }
  int column() const override { return model_.column(); }
  void print(std::string_view text) override;
  void endLine() override;
  void printProgramOutput(std::string_view bytes) override;
  void finish() override { writePage(); }

 private:
  void writePage();

  ScreenModel model_;
  std::function<void(std::string_view)> write_;
  bool shown_ = false;  // the page holds output not yet written
};

}  // namespace jk
