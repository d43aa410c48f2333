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

}  // namespace

void purgeAndRenumber(ProgramState& state) {
  consoleText(state, "Time to Delete these finished games! ");
  consolePause(state, kOneSecondTicks);
  for (float i = 1; i <= state.gameCount; i += 1) {
    const GameRow& game = row(state.gameList, i);
    if (game.deleteFlag != "Y") continue;
    deleteFile(state, game.fileName);
    // A file gone since the scan (53) is skipped; the flag must not be left
    // set for a later existence test.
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
      state.fileMissing = 0;  // a vanished file keeps its number, with no file
    }
    consoleText(state, ".");
  }
  consoleEndLine(state);
  consoleColour(state, 14);
  consoleEndLine(state);
}

}  // namespace jk
