#pragma once

#include <string>

#include "records/files.h"

namespace jk {

// One Game file as the scan read it: its row in the tables, and the very file.
// Only that file may be deleted, and the purge deletes, archives and renames
// it by its name as spelt on the disk; the row keeps the program's spelling
// for what is shown.
struct GameFile {
  std::string playerOneName;
  std::string playerTwoName;
  std::string statusMarker;
  std::string fileName;
  std::string deleteFlag;
  std::string movesText;
  // As the Game file has them, for the standings of the board's scripts.
  float statusCode = 0;
  double moveCount = 0;  // every digit the door wrote, past single precision
  // Unknown, and empty, for a row that no scan read.
  FileIdentity identity{};
  std::string nameOnDisk{};
};

// The second player's name of a game still waiting for one.
constexpr const char* kNoOpponent = "**";

// The door's Index file, in the current directory.
constexpr const char* kIndexFile = "JUMPKING.NDX";
// A game number needs a three-digit file name, so nothing above it is ever
// tried, whatever the maximum-games setting says.
constexpr float kHighestGameNumber = 999;

// "JUMPKING." and the game number in three digits.
std::string gameFileName(float gameNumber);

// Reads a Game file open on the channel, every item in its order, and closes
// it: the row's names, codes and the columns they give.
GameFile readGameFile(ChannelState& state, int channel);

}  // namespace jk
