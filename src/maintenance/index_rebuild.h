#pragma once

namespace jk {

struct ProgramState;

// Writes the door's Index file anew from the kept-games table.
void rebuildIndex(ProgramState& state);

}  // namespace jk
