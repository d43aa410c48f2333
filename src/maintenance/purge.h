#pragma once

namespace jk {

struct ProgramState;

// Deletes the finished games' files (or, with an archive directory, which
// must be there, moves them into it), leaves the state's games to those still
// in play (the kept-games table), and renames their Game files 1, 2, 3, ... in
// their former order.
void purgeAndRenumber(ProgramState& state);

}  // namespace jk
