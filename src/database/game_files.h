#pragma once

#include <string>

namespace jk {

struct ProgramState;

// "JUMPKING." and the game number in three digits.
std::string gameFileName(float gameNumber);

// What the utility keeps of a Game file.
struct GameRecord {
  std::string playerOneName;
  std::string playerTwoName;
  float statusCode = 0;
  float moveCount = 0;
};

// Reads a Game file open on the channel, every item in its order, and closes it.
GameRecord readGameRecord(ProgramState& state, int channel);

}  // namespace jk
