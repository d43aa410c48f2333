#pragma once

namespace jk {

struct ProgramState;

// Lists every Game file from 1 to the maximum-games setting in the state's games.
// Returns false after the no-games messages when it found none: the run ends.
bool scanDatabase(ProgramState& state);

}  // namespace jk
