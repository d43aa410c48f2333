#pragma once

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_error.h"
#include "platform/screen.h"
#include "platform/screen_model.h"

namespace jk {

// The screen as a plain UTF-8 transcript for a pipe, a file or cron's mail:
// each page once it is cleared or the program ends, rows to the last one that
// holds anything, trailing blanks dropped; rows that scroll off go as they go.
// No escape sequence is ever written.
class TranscriptScreen : public Screen {
 public:
  // write: hands text to the output. A closed or full output must not stop
  // the maintenance: the first failure is kept for the sysop, and nothing
  // more is written, since a transcript with a gap in it would mislead.
  // lineEnd: as the host's text files end their lines.
  explicit TranscriptScreen(std::function<HostError(std::string_view)> write,
                            std::string lineEnd = "\n");
  // A run that stopped early still gets the page it was on, when there is
  // memory left to lay it out.
  ~TranscriptScreen() override {
    try {
      writePage();
    } catch (const std::bad_alloc&) {
    }
  }

  void clear() override;
  void locate(int row, int column) override { model_.locate(row, column); }
  void setColour(int colour) override { model_.setColour(colour); }
  int column() const override { return model_.column(); }
  void print(std::string_view text) override;
  void endLine() override;
  void printProgramOutput(std::string_view bytes) override;
  void finish() override { writePage(); }

  // Why the output failed (the host's words), when it did.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void writePage();
  void put(const std::string& text);

  ScreenModel model_;
  std::function<HostError(std::string_view)> write_;
  std::string lineEnd_;
  bool shown_ = false;  // the page holds output not yet written
  std::optional<std::string> failure_;
};

}  // namespace jk
