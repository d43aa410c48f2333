#include "database/game_files.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "database/program_state.h"
#include "platform/clock.h"
#include "records/number_forms.h"

namespace jk {

namespace {

// The "Next" column of a game: "---", "PL1", "PL2", "***", or empty for any
// other status code. Codes are compared by exact equality.
std::string statusMarker(float statusCode) {
  if (statusCode == 0) return "---";
  if (statusCode == 1) return "PL1";
  if (statusCode == 2) return "PL2";
  if (statusCode == 4) return "***";
  return "";
}

// "Y" for a finished game (status code 4): the purge deletes its file.
std::string deleteFlag(float statusCode) {
  return statusCode == 4 ? "Y" : "";
}

// Said on the console when the door's directory holds no game; the run ends.
void sayNoGames(ProgramState& state) {
  state.platform.screen.setColour(kYellow);
  state.platform.screen.endLine();
  state.platform.screen.print("No games are presently underway...");
  state.platform.screen.endLine();
  state.platform.screen.endLine();
  state.platform.screen.setColour(kLightMagenta);
  state.platform.screen.print("You don't need me...");
  state.platform.clock.pause(kOneSecondTicks);
  state.platform.screen.setColour(kLightGreen);
  state.platform.screen.print("quitting..");
  state.platform.clock.pause(kOneSecondTicks);
  state.platform.screen.setColour(kLightCyan);
  state.platform.screen.print("sob sob.");
  state.platform.screen.endLine();
  state.platform.screen.setColour(kGrey);
}

// A renumbering stopped between its two steps on a file system without an
// atomic no-replace rename leaves one game under two numbers: the later name
// goes, which loses nothing since the file keeps the earlier one.
void removeSecondName(ProgramState& state, const std::string& fileName, const std::string& onDisk,
                      const GameFile& earlier, const FileIdentity& identity) {
  closeChannel(state, kDataChannel);
  if (!deleteFile(state, onDisk, identity)) return;  // changed or gone meanwhile
  state.summary.changes.push_back(
      {.kind = RunChange::Kind::kSecondNameRemoved, .file = fileName, .target = earlier.fileName});
  // A dry run removed it from the overlay only.
  const std::string said = fileName + " was a second name of " + earlier.fileName +
                           (state.dryRun ? ": a real run removes it" : ": removed");
  state.platform.screen.endLine();
  state.platform.screen.print(said);
  state.platform.screen.endLine();
  state.warnings.push_back("warning: " + said + " (left by an interrupted renumbering)");
}

// Two files whose names differ only in case (jumpking.004 beside
// JUMPKING.004) are two games under one number: the renumbering would meet
// the other one under a name it needs. Found before anything is changed, so
// the run ends on it with the door as it was.
void refuseTwoSpellings(ProgramState& state, float maximumGames) {
  for (float number = 1; number <= maximumGames && number <= kHighestGameNumber; number += 1) {
    const std::string fileName = gameFileName(number);
    const std::vector<std::string> names = spellingsOf(state, fileName);
    if (names.size() < 2) continue;
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
      listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    raiseRunTimeError(RunTimeError{
        kFileExists, "reading", fileName,
        "two files for one Game number, " + listed + "; keep one of them and run jksysop again"});
  }
}

}  // namespace

std::string gameFileName(float gameNumber) {
  // The number-to-text form without its sign position, zeros in front up to
  // three digits. A wider number keeps its digits (the scan never asks).
  std::string digits = numberToText(gameNumber).substr(1);
  while (digits.size() < 3) digits.insert(0, 1, '0');
  return "JUMPKING." + digits;
}

GameFile readGameFile(ChannelState& state, int channel) {
  GameFile game;
  game.playerOneName = readTextItem(state, channel);
  game.playerTwoName = readTextItem(state, channel);
  game.statusCode = readNumericItem(state, channel);
  // Three numbers of the door's own before the move count.
  for (int i = 0; i < 3; ++i) (void)readNumericItem(state, channel);
  game.moveCount = readNumericItemDouble(state, channel);
  // The door's own data, the board last (8 rows of 8 numbers): read past so
  // that the layout is checked to the last board number, and kept nowhere.
  (void)readWholeLine(state, channel);
  (void)readWholeLine(state, channel);
  (void)readTextItem(state, channel);
  for (int square = 0; square < 8 * 8; ++square) (void)readNumericItem(state, channel);
  closeChannel(state, channel);
  game.statusMarker = statusMarker(game.statusCode);
  game.deleteFlag = deleteFlag(game.statusCode);
  game.movesText = numberToText(game.moveCount);
  return game;
}

bool scanDatabase(ProgramState& state) {
  // From here on the run has something to tell the log, whatever follows.
  state.summary.scanned = true;
  const float maximumGames = state.configuration.maximumGames;
  refuseTwoSpellings(state, maximumGames);
  for (float number = 1; number <= maximumGames && number <= kHighestGameNumber; number += 1) {
    state.platform.screen.print(".");
    const std::string fileName = gameFileName(number);
    if (!openForReading(state, kDataChannel, fileName)) continue;  // no game under this number
    const FileIdentity identity = channelIdentity(state, kDataChannel);
    const std::string onDisk = channelNameOnDisk(state, kDataChannel);
    // Only a file with more names than one can be a game read under an
    // earlier number.
    const auto earlier = std::ranges::find_if(state.games, [&identity](const GameFile& game) {
      return identity.links >= 2 && game.identity.sameFile(identity);
    });
    if (earlier != state.games.end()) {
      removeSecondName(state, fileName, onDisk, *earlier, identity);
      continue;
    }
    GameFile game = readGameFile(state, kDataChannel);
    game.fileName = fileName;
    game.identity = identity;
    game.nameOnDisk = onDisk;
    state.games.push_back(std::move(game));
  }
  state.platform.screen.endLine();
  state.summary.gamesFound = state.games.size();
  if (!state.games.empty()) return true;
  sayNoGames(state);
  return false;
}

}  // namespace jk
