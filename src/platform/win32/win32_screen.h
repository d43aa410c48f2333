#pragma once

#include <windows.h>

#include <array>

#include "platform/screen_model.h"

namespace jk {

// The PC text screen on a Windows console: the screen model is mirrored cell
// by cell into the console window, each cell in its PC colour (the console's
// attributes are the PC's). Output that is not a console gets the transcript.
class ConsoleOutput : public ScreenOutput {
 public:
  // output: standard output, a console.
  explicit ConsoleOutput(HANDLE output);

  void changed(int row, int column) override;
  void clearing(const ScreenModel& model) override;
  // After each operation: changed cells to the console, then its cursor.
  void show(const ScreenModel& model) override;
  // A run that stopped early (interrupted) leaves the console's cursor below
  // what was drawn, for the prompt.
  void end(const ScreenModel& model, bool finished) override;

 private:
  struct Dirty {
    int first = kScreenColumns + 1;  // no cell changed
    int last = 0;
  };

  HANDLE output_;
  // Where row 1, column 1 of the screen is in the console's buffer.
  COORD origin_{0, 0};
  std::array<Dirty, kScreenRows> dirty_{};
};

}  // namespace jk
