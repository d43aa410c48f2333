#pragma once

namespace jk {

struct ProgramState;

// Writes the plain bulletin and merges it, then the ANSI bulletin and merges it;
// then the web page and the standings, when they are asked for.
void writeScoreboards(ProgramState& state);

}  // namespace jk
