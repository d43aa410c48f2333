#pragma once

#include <string>

#include "database/game_files.h"
#include "database/program_state.h"

namespace jk {

// Finished games moved into the --archive directory instead of deleted, under
// names that sort by the night they were taken and never replace anything.

// The archive must be there before the first game is moved into it: 76
// otherwise, 70 when a link on its way is not to be trusted.
void checkArchiveDirectory(ProgramState& state);

// Moves a finished game into the archive, as a deletion would take it: false
// when it is gone or changed since the scan (53); other failures raise. A
// run stopped between copying a game to another volume and deleting it here
// left it whole in both places: the copy found there (the very bytes) is the
// archived game, and only the door's is deleted. stamp is the run's, taken
// at the first game; archivedAs is where the game went (after true).
bool archiveGame(ProgramState& state, const GameFile& game, std::string& stamp,
                 std::string& archivedAs);

}  // namespace jk
