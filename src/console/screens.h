#pragma once

#include <array>
#include <string>

#include "records/run_time_error.h"

namespace jk {

struct ProgramState;

// Clears the screen and shows the credits screen; leaves the cursor after
// "Searching the Database  " on row 13 in colour 7.
void showCredits(ProgramState& state);
// Clears the screen and shows the title screen; leaves the cursor on row 18,
// column 1, colour 7. The program ends after it.
void showTitleScreen(ProgramState& state);

// The error screen: beep, the error lines and hint, the five-second pause, then
// the title screen. Returns the exit status. An error while this is in
// progress ends the program at once with its one-line report.
int showErrorScreen(ProgramState& state, const RunTimeError& error);

// The ten 74-character lines of the title screen's advertisement frame.
std::array<std::string, 10> advertisementFrame();

}  // namespace jk
