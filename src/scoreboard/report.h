#pragma once

#include "startup/program_state.h"

namespace jk {

// The game-status report is written in two renderings that share every line,
// pad and column; the colour one adds its escape sequences at fixed points.
enum class Rendering { Plain, Ansi };

// The author's credit at the right of line 2.
constexpr const char* kAuthorCredit = "Utility by Arlen Voss";

// Each writes its lines on the bulletin channel, one write a line, so that a
// run stopped by an error leaves in the bulletin what was written before it.

// Lines 1 to 9: board name and credit, date and time, version, the
// "Game Status as of" line and the table heading between two rules.
void writeReportHeading(ProgramState& state, Rendering rendering);
// The row of one kept game under its new game number.
void writeGameRow(ProgramState& state, Rendering rendering, float gameNumber, const GameRow& row);
// The double rule that closes the table.
void writeClosingRule(ProgramState& state, Rendering rendering);
// The lines that introduce the door's hall-of-fame text.
void writeHallOfFameHeading(ProgramState& state, Rendering rendering);

}  // namespace jk
