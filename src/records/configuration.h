#pragma once

#include <array>
#include <string>

#include "records/files.h"

namespace jk {

constexpr const char* kDefaultConfigFile = "JUMPKING.CFG";

// The door's Config file as read, in item order, and which file it was.
struct Configuration {
  std::string doorField1;
  std::string boardName;
  std::string doorField3;
  std::string doorField4;
  float maximumGames = 0;
  std::string plainBulletinPath;
  std::string ansiBulletinPath;
  std::array<std::string, 25> doorLines;  // the door's own lines
  // Kept so that no bulletin path can lead back to the file.
  FileIdentity identity;
  PathPlace place;
};

// Reads the Config file named by the command tail (JUMPKING.CFG when empty).
void loadConfiguration(ChannelState& state, Configuration& configuration,
                       const std::string& commandTail);

}  // namespace jk
