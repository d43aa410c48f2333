#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_error.h"
#include "platform/platform.h"

namespace jk {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
struct ScreenCell {
  unsigned char character = ' ';
  // Light grey on black: the screen's colour until a program sets one.
  int colour = kGrey;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

class ScreenOutput;

// The PC text screen as memory: a character and a colour per cell and a cursor.
// Printing in column 80 wraps before the next character, so a line of exactly
// 80 characters followed by a line end leaves no empty line, as on the PC.
class ScreenModel {
 public:
  // output: told of each cell that changes and each row that scrolls off.
  explicit ScreenModel(ScreenOutput* output = nullptr) : output_(output) {}

  void clear();
  void locate(int row, int column);
  void setColour(int colour) { colour_ = colour; }
  int colour() const { return colour_; }
  void print(std::string_view text);
  // The cursor to the start of the next row, scrolling at row 25.
  void endLine();
  void printTeletype(std::string_view bytes);

  int row() const { return row_; }
  // The column where the next character goes (81 never shows: it wraps first).
  int column() const { return pendingWrap_ ? kScreenColumns : column_; }
  const ScreenCell& cell(int row, int column) const { return rows_[row - 1][column - 1]; }
  const ScreenRow& cells(int row) const { return rows_[row - 1]; }
  bool blankRow(int row) const;
  // The last row that holds anything, 0 when none does.
  int lastFilledRow() const;

 private:
  void put(unsigned char character);

  ScreenOutput* output_;
  // Blank, in the colour that printing starts with.
  std::array<ScreenRow, kScreenRows> rows_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  int colour_ = kGrey;
};

// The characters of a row as UTF-8 glyphs, trailing blanks dropped.
std::string rowGlyphs(const ScreenRow& row);

// Where a screen is shown: told of each change to the model as it comes. What
// an output has no use for it leaves alone, so this one shows nothing at all
// (a quiet run).
class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;

  // A cell changed (rows and columns from 1); a scroll changes every cell.
  virtual void changed(int /*row*/, int /*column*/) {}
  // A row scrolls off the top.
  virtual void scrolledOff(const ScreenRow& /*row*/) {}
  // The screen is about to be cleared: the model still holds the page.
  virtual void clearing(const ScreenModel& /*model*/) {}
  // After each operation but a colour change: the changed cells and the cursor.
  virtual void show(const ScreenModel& /*model*/) {}
  // The program ends (finished), or a run that stopped early goes away
  // without: what is still to be shown is shown.
  virtual void end(const ScreenModel& /*model*/, bool /*finished*/) {}
};

// The screen of a run: the model, shown on an output as it changes.
class ModelScreen final : public Screen {
 public:
  // output: outlives the screen.
  explicit ModelScreen(ScreenOutput& output) : output_(output), model_(&output) {}
  ~ModelScreen() override;
  ModelScreen(const ModelScreen&) = delete;
  ModelScreen& operator=(const ModelScreen&) = delete;

  // Each operation but a colour change is shown as soon as it is done.
  void clear() override {
    output_.clearing(model_);
    model_.clear();
    output_.show(model_);
  }
  void locate(int row, int column) override {
    model_.locate(row, column);
    output_.show(model_);
  }
  void setColour(int colour) override { model_.setColour(colour); }
  int column() const override { return model_.column(); }
  void print(std::string_view text) override {
    model_.print(text);
    output_.show(model_);
  }
  void endLine() override {
    model_.endLine();
    output_.show(model_);
  }
  void printProgramOutput(std::string_view bytes) override {
    model_.printTeletype(bytes);
    output_.show(model_);
  }
  void finish() override {
    output_.end(model_, true);
    finished_ = true;
  }

 private:
  ScreenOutput& output_;
  ScreenModel model_;
  bool finished_ = false;
};

// The screen as a plain UTF-8 transcript for a pipe, a file or cron's mail:
// each page once it is cleared or the program ends, rows to the last one that
// holds anything, trailing blanks dropped; rows that scroll off go as they go.
// No escape sequence is ever written.
class TranscriptOutput : public ScreenOutput {
 public:
  // write: hands text to the output. A closed or full output must not stop
  // the maintenance: the first failure is kept for the sysop, and nothing
  // more is written, since a transcript with a gap in it would mislead.
  // Each row ends in LF, which the host's output makes its own line end.
  explicit TranscriptOutput(std::function<HostError(std::string_view)> write)
      : write_(std::move(write)) {}

  void scrolledOff(const ScreenRow& row) override { put(rowGlyphs(row) + '\n'); }
  void clearing(const ScreenModel& model) override { writePage(model); }
  void end(const ScreenModel& model, bool) override { writePage(model); }

  // Why the output failed (the host's words), when it did.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void writePage(const ScreenModel& model);
  void put(const std::string& text);

  std::function<HostError(std::string_view)> write_;
  std::optional<std::string> failure_;
};

}  // namespace jk
