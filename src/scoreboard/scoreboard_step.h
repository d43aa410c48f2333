#pragma once

namespace jk {

struct ProgramState;

// Writes the plain bulletin and merges it, then the ANSI bulletin and merges it.
void writeScoreboards(ProgramState& state);

}  // namespace jk
