#pragma once

#include <array>
#include <cstddef>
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

// A finished game taken out of the door by the purge.
struct DeletedGame {
  std::string fileName;
  std::string playerOneName;
  std::string playerTwoName;
  std::string archivedAs;  // where it was moved, or empty when it was deleted
};

struct RenamedGame {
  std::string from;
  std::string to;
};

// What a run did, for the one line of the log.
struct RunSummary {
  bool scanned = false;  // the run got as far as the scan
  std::size_t gamesFound = 0;
  std::size_t finishedDeleted = 0;
  std::size_t renumbered = 0;
  std::size_t inPlay = 0;
  std::vector<std::string> bulletinsWritten;
  bool indexWritten = false;
  // In the order they happened.
  std::vector<DeletedGame> deleted;
  std::vector<RenamedGame> renamed;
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
  // Row by row, the Game file as the scan read it: only that very file may be
  // deleted.
  std::vector<FileIdentity> gameFileIdentities;
  float gameCount = 0;
  std::vector<GameRow> keptGames;
  float keptCount = 0;
  Channels channels;
  // The Config file that was read, so that no bulletin overwrites it.
  FileIdentity configurationIdentity;
  PathPlace configurationPlace;
  // Bulletins left without the hall of fame because the command interpreter
  // could not be started.
  std::vector<std::string> unmergedBulletins;
  // Lines for standard error that do not end the run.
  std::vector<std::string> warnings;
  RunSummary summary;
  // Finished games are moved here instead of deleted, when it is set.
  std::string archiveDirectory;
  bool errorHandlerActive = false;
  // Locates the step in progress, for the report of an error that strikes
  // while the error screen is shown.
  int programCounter = 0;
};

}  // namespace jk
