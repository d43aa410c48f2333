#pragma once

#include <string>

#include "database/program_state.h"
#include "scoreboard/ansi_terminal.h"

namespace jk {

// What the standings tell the board's own scripts, as the run has it: the
// run's local time (stamp, YYYYMMDD-HHMMSS), the board, the games in play in
// table order, the games the run took out in that order, and the door's
// hall-of-fame text as a caller's terminal shows it, row by row, trailing
// blanks dropped (null when the door has no JUMPKING.SCR).
//
// One JSON object in UTF-8, ended by a line feed. Its keys are the manual's,
// and stay: a later version adds keys and renames none.
std::string standingsJson(const ProgramState& state, const std::string& stamp,
                          const AnsiTerminal* hallOfFame);

}  // namespace jk
