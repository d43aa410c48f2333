#pragma once

namespace jk {

struct ProgramState;

// Deletes the finished games' files, fills the kept-games table, and renames
// the remaining Game files 1, 2, 3, ... in their former order.
void purgeAndRenumber(ProgramState& state);

}  // namespace jk
