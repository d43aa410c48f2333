#include "console/error_handler.h"

#include <new>

#include "console/screens.h"
#include "database/program_state.h"
#include "records/files.h"
#include "records/number_forms.h"

namespace jk {

namespace {

// Where the error screen was, for the report of an error that strikes while
// it is shown.
constexpr int kErrorScreenStep = 11;
constexpr int kTitleAfterErrorStep = 12;

// An error while the handler is active is not handled again: one line, and
// the program ends.
int endAtOnce(ProgramState& state, const RunTimeError& error, int programCounter) {
  Screen& screen = state.platform.screen;
  screen.endLine();
  screen.setColour(kGrey);
  screen.print("Error" + printForm(error.number) + " at pgm-ctr:" + printForm(programCounter));
  screen.endLine();
  closeAllChannels(state);
  return error.number;
}

}  // namespace

int showErrorScreen(ProgramState& state, const RunTimeError& error) {
  Screen& screen = state.platform.screen;
  int programCounter = kErrorScreenStep;
  try {
    state.platform.speaker.beep();
    screen.clear();  // in the colour the failing stage left
    printAt(screen, 1, 1, "Oops!  Error " + printForm(error.number) + "Occurred!");
    printAt(screen, 2, 1, "Please Fix! Sysrun message: (if any)");
    if (*errorHint(error.number) != '\0') printAt(screen, 3, 1, errorHint(error.number));
    state.platform.clock.pause(kErrorPauseTicks);
    programCounter = kTitleAfterErrorStep;
    showTitleScreen(state);
  } catch (const RunTimeError& nested) {
    return endAtOnce(state, nested, programCounter);
  } catch (const std::bad_alloc&) {
    return endAtOnce(state, RunTimeError{kOutOfMemory, "", "", ""}, programCounter);
  }
  return error.number;
}

}  // namespace jk
