#pragma once

namespace jk {

struct ProgramState;

// Writes the door's Index file anew from the kept-games table, and notes it
// among the run's changes.
void rebuildIndex(ProgramState& state);

}  // namespace jk
