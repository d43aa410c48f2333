#pragma once

#include <string>

#include "platform/screen_model.h"

namespace jk {

// The characters of a row, code page 437, trailing blanks kept: what a test
// compares a screen's row with.
inline std::string rowText(const ScreenModel& model, int row) {
  std::string text;
  for (const ScreenCell& cell : model.cells(row)) text += static_cast<char>(cell.character);
  return text;
}

}  // namespace jk
