#pragma once

// The door's own files as tests make them.
#include <string>
#include <vector>

namespace jk {

// The bytes of a Game file as the door writes it, for tests. The door lines
// hold commas and quotes on purpose: they are read whole.
inline std::string gameFileBytes(const std::string& playerOne, const std::string& playerTwo,
                                 const std::string& statusCode, const std::string& moveCount,
                                 const std::string& lineEnd = "\r\n") {
  std::string bytes = playerOne + lineEnd + playerTwo + lineEnd + statusCode + ",3,0,1," +
                      moveCount + lineEnd + "Last move 5-9, \"jump\"" + lineEnd + "  12,14" +
                      lineEnd + "idle" + lineEnd;
  for (int row = 0; row < 8; ++row) bytes += "0,1,0,1,0,-1,0,-1" + lineEnd;
  return bytes;
}

// A Config file, one item to a line: the first seven as given (the sysop,
// the board, two items the utility passes over, the maximum games, the plain
// and the ANSI bulletin), then door lines numbered from 1; 25 of them make
// the 32 items the door has.
inline std::string configFileBytes(const std::vector<std::string>& first = {"Sysop", "Board", "f3",
                                                                            "f4", "9", "BLT5.TXT",
                                                                            "BLT5.ANS"},
                                   int doorLines = 25) {
  std::string text;
  for (const std::string& item : first) text += item + "\r\n";
  for (int i = 1; i <= doorLines; ++i) text += "door line " + std::to_string(i) + "\r\n";
  return text;
}

// A Config file as configFileBytes() has it, with the maximum games and the
// plain bulletin given.
inline std::string configFileBytes(const std::string& maxGames, const std::string& plainBulletin) {
  return configFileBytes({"Sysop", "Board", "f3", "f4", maxGames, plainBulletin, "BLT5.ANS"});
}

// The name of a Game file as the program spells it, JUMPKING.001 to
// JUMPKING.999 (JUMPKING.000 is no game's: a bulletin may be written there).
inline bool isGameFileName(const std::string& name) {
  return name.size() == 12 && name.rfind("JUMPKING.", 0) == 0 &&
         name.find_first_not_of("0123456789", 9) == std::string::npos && name != "JUMPKING.000";
}

}  // namespace jk
