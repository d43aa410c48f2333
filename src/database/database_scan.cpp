#include "database/database_scan.h"

#include "console/console_output.h"
#include "database/game_files.h"
#include "platform/clock.h"
#include "records/files.h"
#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// Said on the console when the door's directory holds no game; the run ends.
void sayNoGames(ProgramState& state) {
  consoleColour(state, 14);
  consoleEndLine(state);
  consoleText(state, "No games are presently underway...");
  consoleEndLine(state);
  consoleEndLine(state);
  consoleColour(state, 13);
  consoleText(state, "You don't need me...");
  consolePause(state, kOneSecondTicks);
  consoleColour(state, 10);
  consoleText(state, "quitting..");
  consolePause(state, kOneSecondTicks);
  consoleColour(state, 11);
  consoleText(state, "sob sob.");
  consoleEndLine(state);
  consoleColour(state, 7);
}

// A renumbering stopped between its two steps on a file system without an
// atomic no-replace rename leaves one game under two numbers: the later name
// goes, which loses nothing since the file keeps the earlier one.
void removeSecondName(ProgramState& state, const std::string& fileName, const GameRow& earlier,
                      const FileIdentity& identity) {
  closeChannel(state, kDataChannel);
  deleteFile(state, fileName, identity);
  if (state.fileMissing != 0) {
    state.fileMissing = 0;  // changed or gone meanwhile: left as it is
    return;
  }
  const std::string said = fileName + " was a second name of " + earlier.fileName + ": removed";
  consoleEndLine(state);
  consoleText(state, said);
  consoleEndLine(state);
  state.warnings.push_back("warning: " + said + " (left by an interrupted renumbering)");
}

const GameRow* sameFileAs(const ProgramState& state, const FileIdentity& identity) {
  if (!identity.known || identity.links < 2) return nullptr;
  for (std::size_t i = 0; i < state.gameFileIdentities.size(); ++i)
    if (state.gameFileIdentities[i].sameFile(identity)) return &state.gameList[i];
  return nullptr;
}

}  // namespace

bool scanDatabase(ProgramState& state) {
  // From here on the run has something to tell the log, whatever follows.
  state.summary.scanned = true;
  const float maximumGames = state.configuration.maximumGames;
  for (float number = 1; number <= maximumGames && number <= kHighestGameNumber; number += 1) {
    consoleText(state, ".");
    const std::string fileName = gameFileName(number);
    openForReading(state, kDataChannel, fileName);
    if (state.fileMissing != 0) {
      // No game under this number (error 53 answered by the handler).
      state.fileMissing = 0;
      closeChannel(state, kDataChannel);
      continue;
    }
    const FileIdentity identity = channelIdentity(state, kDataChannel);
    if (const GameRow* earlier = sameFileAs(state, identity)) {
      removeSecondName(state, fileName, *earlier, identity);
      continue;
    }
    const GameRecord record = readGameRecord(state, kDataChannel);
    state.gameCount += 1;
    GameRow row;
    row.playerOneName = record.playerOneName;
    row.playerTwoName = record.playerTwoName;
    row.statusMarker = statusMarker(record.statusCode);
    row.fileName = fileName;
    row.deleteFlag = deleteFlag(record.statusCode);
    row.movesText = numberToText(record.moveCount);
    state.gameList.push_back(row);
    state.gameFileIdentities.push_back(identity);
  }
  consoleEndLine(state);
  state.summary.gamesFound = state.gameList.size();
  if (state.gameCount == 0) {
    sayNoGames(state);
    return false;
  }
  return true;
}

}  // namespace jk
