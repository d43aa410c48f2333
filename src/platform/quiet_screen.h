#pragma once

#include <string_view>

#include "platform/screen.h"
#include "platform/screen_model.h"

namespace jk {

// The screen of a quiet run: nothing is shown and nothing is written. The
// cursor is still kept, since the stages ask where the next character goes.
class QuietScreen : public Screen {
 public:
  void clear() override { model_.clear(); }
  void locate(int row, int column) override { model_.locate(row, column); }
  void setColour(int colour) override { model_.setColour(colour); }
  int column() const override { return model_.column(); }
  void print(std::string_view text) override { model_.print(text); }
  void endLine() override { model_.endLine(); }
  void printProgramOutput(std::string_view bytes) override { model_.printTeletype(bytes); }
  void finish() override {}

 private:
  ScreenModel model_;
};

}  // namespace jk
