#include "maintenance/purge.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/game_files.h"
#include "database/program_state.h"
#include "maintenance/archive.h"
#include "platform/clock.h"
#include "records/files.h"

namespace jk {

void purgeAndRenumber(ProgramState& state) {
  if (!state.archiveDirectory.empty()) checkArchiveDirectory(state);
  // With a minimum age, a finished game stays in play until its Game file is
  // that old, so that callers find the result on the bulletins for a while. A
  // file whose time the host could not tell stays too.
  if (state.minimumAgeDays > 0) {
    const std::int64_t now = state.platform.clock.epochSeconds();
    const std::int64_t minimumAge = state.minimumAgeDays * std::int64_t{24 * 60 * 60};
    for (GameFile& game : state.games)
      if (!game.identity.known || now - game.identity.modifiedSeconds < minimumAge)
        game.deleteFlag.clear();
  }
  state.platform.screen.print("Time to Delete these finished games! ");
  state.platform.clock.pause(kOneSecondTicks);
  std::string stamp;
  for (const GameFile& game : state.games) {
    if (game.deleteFlag != "Y") continue;
    // Only the very file the scan read as finished goes; one gone or changed
    // since is passed by.
    std::string archivedAs;
    const bool gone = state.archiveDirectory.empty()
                          ? deleteFile(state, game.nameOnDisk, game.identity)
                          : archiveGame(state, game, stamp, archivedAs);
    if (gone)
      state.summary.changes.push_back({.kind = archivedAs.empty() ? RunChange::Kind::kGameDeleted
                                                                  : RunChange::Kind::kGameArchived,
                                       .file = game.fileName,
                                       .target = archivedAs,
                                       .playerOne = game.playerOneName,
                                       .playerTwo = game.playerTwoName});
    state.platform.screen.print(".");
  }
  state.platform.screen.endLine();

  std::erase_if(state.games, [](const GameFile& game) { return game.deleteFlag == "Y"; });
  state.summary.inPlay = state.games.size();
  state.platform.screen.endLine();

  state.platform.screen.print("Renaming files! ");
  state.platform.clock.pause(kOneSecondTicks);
  // The kept games are in rising order of their old numbers, so each moves to
  // a number no higher than its own, freed by a deletion or an earlier rename.
  for (std::size_t k = 0; k < state.games.size(); ++k) {
    const std::string newName = gameFileName(static_cast<float>(k + 1));
    const GameFile& game = state.games[k];
    // A vanished file keeps its number, with no file.
    if (newName != game.fileName && renameFile(state, game.nameOnDisk, newName))
      state.summary.changes.push_back(
          {.kind = RunChange::Kind::kGameRenamed, .file = game.fileName, .target = newName});
    state.platform.screen.print(".");
  }
  state.platform.screen.endLine();
  state.platform.screen.setColour(kYellow);
  state.platform.screen.endLine();
}

}  // namespace jk
