#pragma once

#include "records/run_time_error.h"

namespace jk {

struct ProgramState;

// The error screen: beep, the error lines and hint, the five-second pause, then
// the title screen. Returns the exit status. An error while this is in
// progress ends the program at once with its one-line report.
int showErrorScreen(ProgramState& state, const RunTimeError& error);

}  // namespace jk
