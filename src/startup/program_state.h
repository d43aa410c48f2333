#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/channel.h"

namespace jk {

constexpr const char* kVersionText = "Jumpking Ver 3.0";
constexpr const char* kDefaultConfigFile = "JUMPKING.CFG";
constexpr int kDoorLines = 25;

// The door's Config file as read, in item order.
struct Configuration {
  std::string doorField1;
  std::string boardName;
  std::string doorField3;
  std::string doorField4;
  float maximumGames = 0;
  std::string plainBulletinPath;
  std::string ansiBulletinPath;
  std::array<std::string, kDoorLines> doorLines;
};

// One row of the game list or the kept-games table.
struct GameRow {
  std::string playerOneName;
  std::string playerTwoName;
  std::string statusMarker;
  std::string fileName;
  std::string deleteFlag;
  std::string movesText;
};

// The state that every stage shares, owned by the run sequence.
struct ProgramState {
  explicit ProgramState(Platform& p) : platform(p) {}

  Platform& platform;
  std::string esc;
  std::string versionText;
  Configuration configuration;
  float fileMissing = 0;
  std::vector<GameRow> gameList;
  float gameCount = 0;
  std::vector<GameRow> keptGames;
  float keptCount = 0;
  Channels channels;
  bool errorHandlerActive = false;
  // Locates the step in progress, for the report of an error that strikes
  // while the error screen is shown.
  int programCounter = 0;
};

}  // namespace jk
