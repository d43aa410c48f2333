#include "maintenance/purge.h"

#include <cstddef>

#include "console/console_output.h"
#include "database/game_files.h"
#include "platform/clock.h"
#include "records/files.h"
#include "startup/program_state.h"

namespace jk {

namespace {

const GameRow& row(const std::vector<GameRow>& table, float number) {
  return table[static_cast<std::size_t>(number) - 1];
}

// The Game file of a row as the scan read it (unknown for a row that the scan
// did not make).
FileIdentity identityRead(const ProgramState& state, float number) {
  auto row = static_cast<std::size_t>(number) - 1;
  return row < state.gameFileIdentities.size() ? state.gameFileIdentities[row] : FileIdentity{};
}

}  // namespace

void purgeAndRenumber(ProgramState& state) {
  consoleText(state, "Time to Delete these finished games! ");
  consolePause(state, kOneSecondTicks);
  for (float i = 1; i <= state.gameCount; i += 1) {
    const GameRow& game = row(state.gameList, i);
    if (game.deleteFlag != "Y") continue;
    // Only the very file the scan read as finished goes; one gone or changed
    // since (53) is skipped, and the flag must not be left set for a later
    // existence test.
    deleteFile(state, game.fileName, identityRead(state, i));
    if (state.fileMissing == 0) ++state.summary.finishedDeleted;
    state.fileMissing = 0;
    consoleText(state, ".");
  }
  consoleEndLine(state);

  for (float i = 1; i <= state.gameCount; i += 1) {
    const GameRow& game = row(state.gameList, i);
    if (game.deleteFlag == "Y") continue;
    state.keptCount += 1;
    state.keptGames.push_back(game);
  }
  state.summary.inPlay = state.keptGames.size();
  consoleEndLine(state);

  consoleText(state, "Renaming files! ");
  consolePause(state, kOneSecondTicks);
  // The kept games are in rising order of their old numbers, so each moves to
  // a number no higher than its own, freed by a deletion or an earlier rename.
  for (float k = 1; k <= state.keptCount; k += 1) {
    const std::string newName = gameFileName(k);
    const GameRow& game = row(state.keptGames, k);
    if (newName != game.fileName) {
      renameFile(state, game.fileName, newName);
      if (state.fileMissing == 0) ++state.summary.renumbered;
      state.fileMissing = 0;  // a vanished file keeps its number, with no file
    }
    consoleText(state, ".");
  }
  consoleEndLine(state);
  consoleColour(state, 14);
  consoleEndLine(state);
}

}  // namespace jk
