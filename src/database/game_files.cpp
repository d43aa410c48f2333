#include "database/game_files.h"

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

}  // namespace jk
