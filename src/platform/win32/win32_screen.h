#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_model.h"

namespace jk {

// The PC text screen on a Windows console: the screen model is mirrored cell
// by cell into the console window, each cell in its PC colour (the console's
// attributes are the PC's). Output that is not a console gets the transcript.
class Win32Screen : public Screen {
 public:
  // output: standard output, a console.
  explicit Win32Screen(HANDLE output);
  // A run that stopped early (interrupted) leaves the console's cursor below
  // what was drawn, for the prompt.
  ~Win32Screen() override;
  Win32Screen(const Win32Screen&) = delete;
  Win32Screen& operator=(const Win32Screen&) = delete;

  void clear() override;
  void locate(int row, int column) override;
  void setColour(int colour) override;
  int column() const override { return model_.column(); }
  void print(std::string_view text) override;
  void endLine() override;
  void printProgramOutput(std::string_view bytes) override;
  void finish() override;

 private:
  struct Dirty {
    int first = kScreenColumns + 1;  // no cell changed
    int last = 0;
  };

  // After each operation: changed cells to the console, then its cursor.
  void show();
  void findOrigin();

  ScreenModel model_;
  HANDLE output_;
  // Where row 1, column 1 of the screen is in the console's buffer.
  COORD origin_{0, 0};
  std::array<Dirty, kScreenRows> dirty_{};
  bool finished_ = false;
};

}  // namespace jk
