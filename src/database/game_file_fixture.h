#pragma once

#include <string>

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

}  // namespace jk
