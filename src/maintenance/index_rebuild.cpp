#include "maintenance/index_rebuild.h"

#include "database/game_files.h"
#include "database/program_state.h"
#include "records/files.h"

namespace jk {

void rebuildIndex(ProgramState& state) {
  state.platform.screen.print("Creating new index file ");
  // Written beside the old Index, which the door keeps reading whole until the
  // new one is complete.
  openForReplacing(state, kDataChannel, kIndexFile);
  writeNumber(state, kDataChannel, static_cast<float>(state.games.size()));
  writeEndLine(state, kDataChannel);
  for (const GameFile& game : state.games) {
    state.platform.screen.print(".");
    writeRecord(state, kDataChannel, indexFields(game));
  }
  closeChannel(state, kDataChannel);
  state.platform.screen.endLine();
  state.summary.changes.push_back({.kind = RunChange::Kind::kIndexWritten, .file = kIndexFile});
}

}  // namespace jk
