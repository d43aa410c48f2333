#pragma once

#include <array>
#include <string>

#include "platform/screen.h"
#include "platform/screen_model.h"

namespace jk {

// The PC screen mirrored live on a terminal with ANSI sequences: after each
// operation the changed cells are drawn and the cursor is put where the PC's
// would be. Glyphs go out as UTF-8, so no byte from a file is a control.
class TerminalScreen : public Screen {
 public:
  TerminalScreen(int fd, bool colour);
  // A run that stopped early (interrupted) leaves the terminal as a shell
  // wants it: attributes reset, cursor shown, below what was drawn.
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void clear() override;
  void locate(int row, int column) override;
  void setColour(int colour) override;
  int column() const override { return model_.column(); }
  void print(std::string_view text) override;
  void endLine() override;
  void printProgramOutput(std::string_view bytes) override;
  void finish() override;

  // The SGR sequence that shows a PC colour number.
  static std::string colourSequence(int colour);

 private:
  void flush(std::string pending = {});

  ScreenModel model_;
  std::array<std::array<bool, kScreenColumns>, kScreenRows> changed_{};
  int fd_;
  bool colourShown_;
  int shownColour_ = -1;  // the colour the terminal has now, -1 unknown
  bool finished_ = false;
};

}  // namespace jk
