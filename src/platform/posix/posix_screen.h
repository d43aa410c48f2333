#pragma once

#include <array>
#include <string>

#include "platform/screen_model.h"

namespace jk {

// The PC screen mirrored live on a terminal with ANSI sequences: after each
// operation the changed cells are drawn and the cursor is put where the PC's
// would be. Glyphs go out as UTF-8, so no byte from a file is a control.
class TerminalOutput : public ScreenOutput {
 public:
  TerminalOutput(int fd, bool colour) : fd_(fd), colourShown_(colour) {}

  void changed(int row, int column) override { changed_[row - 1][column - 1] = true; }
  void clearing(const ScreenModel& model) override;
  void show(const ScreenModel& model) override;
  // A run that stopped early (interrupted) leaves the terminal as a shell
  // wants it: attributes reset, cursor shown, below what was drawn.
  void end(const ScreenModel& model, bool finished) override;

  // The SGR sequence that shows a PC colour number.
  static std::string colourSequence(int colour);

 private:
  std::array<std::array<bool, kScreenColumns>, kScreenRows> changed_{};
  int fd_;
  bool colourShown_;
  int shownColour_ = -1;  // the colour the terminal has now, -1 unknown
  std::string pending_;   // to go out before the next cells
};

}  // namespace jk
