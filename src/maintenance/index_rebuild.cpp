#include "maintenance/index_rebuild.h"

#include "database/game_files.h"
#include "database/program_state.h"
#include "records/files.h"
#include "records/number_forms.h"

namespace jk {

void rebuildIndex(ProgramState& state) {
  state.platform.screen.print("Creating new index file ");
  // Written beside the old Index, which the door keeps reading whole until the
  // new one is complete.
  openForReplacing(state, kDataChannel, kIndexFile);
  writeText(state, kDataChannel, printForm(static_cast<float>(state.games.size())));
  writeText(state, kDataChannel, "\r\n");
  for (const GameFile& game : state.games) {
    state.platform.screen.print(".");
    // The four quoted fields of a game's line.
    writeRecord(state, kDataChannel,
                {game.playerOneName, game.playerTwoName, game.statusMarker, game.movesText});
  }
  closeChannel(state, kDataChannel);
  state.platform.screen.endLine();
  state.summary.changes.push_back({.kind = RunChange::Kind::kIndexWritten, .file = kIndexFile});
}

}  // namespace jk
