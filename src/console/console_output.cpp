/*
 * Passes printing calls on to the platform's screen and pauses to its clock, both reached through
 * the ProgramState; numbers are first put into print form and blank counts reduced.
 */
#include "console/console_output.h"

#include <string>

#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

void consoleClear(ProgramState& state) {
  state.platform.screen.clear();
}

void consoleLocate(ProgramState& state, int row, int column) {
  state.platform.screen.locate(row, column);
}

void consoleColour(ProgramState& state, int colour) {
  state.platform.screen.setColour(colour);
}

void consoleText(ProgramState& state, std::string_view text) {
  state.platform.screen.print(text);
}

void consoleNumber(ProgramState& state, float n) {
  state.platform.screen.print(printForm(n));
}

void consoleBlanks(ProgramState& state, int count) {
  // Adding 256 keeps a negative count from staying negative: -1 becomes 255, then 15 blanks.
  int n = ((count % 256) + 256) % 256 % 80;
  state.platform.screen.print(std::string(static_cast<std::size_t>(n), ' '));
}

void consoleEndLine(ProgramState& state) {
  state.platform.screen.endLine();
}

void consolePause(ProgramState& state, int ticks) {
  state.platform.clock.pause(ticks);
}

}  // namespace jk
