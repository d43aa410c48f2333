#include "maintenance/index_rebuild.h"

#include <cstddef>

#include "console/console_output.h"
#include "database/game_files.h"
#include "records/files.h"
#include "startup/program_state.h"

namespace jk {

void rebuildIndex(ProgramState& state) {
  consoleText(state, "Creating new index file ");
  // Written beside the old Index, which the door keeps reading whole until the
  // new one is complete.
  openForReplacing(state, kDataChannel, kIndexFile);
  writeNumber(state, kDataChannel, state.keptCount);
  writeEndLine(state, kDataChannel);
  for (float k = 1; k <= state.keptCount; k += 1) {
    consoleText(state, ".");
    writeRecord(state, kDataChannel, indexFields(state.keptGames[static_cast<std::size_t>(k) - 1]));
  }
  closeChannel(state, kDataChannel);
  consoleEndLine(state);
}

}  // namespace jk
