#pragma once

#include <string_view>

namespace jk {

struct ProgramState;

// The console's printing operations, as the stages use them.
void consoleClear(ProgramState& state);
void consoleLocate(ProgramState& state, int row, int column);
void consoleColour(ProgramState& state, int colour);
void consoleText(ProgramState& state, std::string_view text);
// A number in print form.
void consoleNumber(ProgramState& state, float n);
// The count is taken modulo 256 and then modulo the screen width of 80.
void consoleBlanks(ProgramState& state, int count);
void consoleEndLine(ProgramState& state);
void consolePause(ProgramState& state, int ticks);

}  // namespace jk
