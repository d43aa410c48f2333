#pragma once

#include <string>

#include "database/program_state.h"

namespace jk {

// The game-status report is written in two renderings that share every line,
// pad and column; the colour one adds its escape sequences at fixed points.
enum class Rendering { Plain, Ansi };

// Each gives its lines of the bulletin, every one ended by CR LF.

// Lines 1 to 9: board name and credit, date and time, version, the
// "Game Status as of" line and the table heading between two rules.
std::string reportHeading(ProgramState& state, Rendering rendering);
// The row of one kept game under its new game number.
std::string gameRow(Rendering rendering, float gameNumber, const GameFile& row);
// The double rule that closes the table.
std::string closingRule(Rendering rendering);
// The lines that introduce the door's hall-of-fame text.
std::string hallOfFameHeading(ProgramState& state, Rendering rendering);

}  // namespace jk
