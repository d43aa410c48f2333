#pragma once

#include <string>
#include <vector>

#include "database/game_files.h"
#include "database/program_state.h"

namespace jk {

// What the standings tell the board's own scripts, as the run has it.
struct StandingsFacts {
  std::string stamp;            // the run's local time, YYYYMMDD-HHMMSS
  std::string boardName;        // code page 437, as in the Config file
  std::vector<GameFile> games;  // in play, in table order
  RunChanges purged;            // the games the run took out, in that order
  bool hallOfFame = false;      // the door has JUMPKING.SCR
  // Its text as a caller's terminal shows it, row by row, in UTF-8, trailing
  // blanks dropped.
  std::vector<std::string> hallOfFameRows{};
};

// One JSON object in UTF-8, ended by a line feed. Its keys are the
// manual's, and stay: a later version adds keys and renames none.
std::string standingsJson(const StandingsFacts& facts);

}  // namespace jk
