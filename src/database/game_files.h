#pragma once

#include <string>
#include <vector>

#include "records/files.h"

namespace jk {

// One row of the game list or the kept-games table.
struct GameRow {
  std::string playerOneName;
  std::string playerTwoName;
  std::string statusMarker;
  std::string fileName;
  std::string deleteFlag;
  std::string movesText;
  // As the Game file has them, for the standings of the board's scripts.
  float statusCode = 0;
  double moveCount = 0;
};

// The door's Index file, in the current directory.
constexpr const char* kIndexFile = "JUMPKING.NDX";
// A game number needs a three-digit file name, so nothing above it is ever
// tried, whatever the maximum-games setting says.
constexpr float kHighestGameNumber = 999;

// "JUMPKING." and the game number in three digits.
std::string gameFileName(float gameNumber);

// What the utility keeps of a Game file.
struct GameRecord {
  std::string playerOneName;
  std::string playerTwoName;
  float statusCode = 0;
  double moveCount = 0;  // every digit the door wrote, past single precision
};

// Reads a Game file open on the channel, every item in its order, and closes it.
GameRecord readGameRecord(ChannelState& state, int channel);

// The "Next" column of a game: "---", "PL1", "PL2", "***", or empty for any
// other status code. Codes are compared by exact equality.
std::string statusMarker(float statusCode);
// "Y" for a finished game (status code 4): the purge deletes its file.
std::string deleteFlag(float statusCode);

// The four quoted fields of a game's line in the Index file.
std::vector<RecordField> indexFields(const GameRow& row);

}  // namespace jk
