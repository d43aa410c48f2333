#include "database/database_scan.h"

#include "console/console_output.h"
#include "database/game_files.h"
#include "platform/clock.h"
#include "records/files.h"
#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// A game number needs a three-digit file name, so nothing above it is tried
// whatever the maximum-games setting says.
constexpr float kHighestGameNumber = 999;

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

}  // namespace

bool scanDatabase(ProgramState& state) {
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
  }
  consoleEndLine(state);
  if (state.gameCount == 0) {
    sayNoGames(state);
    return false;
  }
  return true;
}

}  // namespace jk
