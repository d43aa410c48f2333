#pragma once

#include <string>
#include <vector>

#include "database/program_state.h"
#include "scoreboard/ansi_terminal.h"

namespace jk {

// What the two web outputs say, each made whole as text: the page for people
// and the standings for the board's scripts.

// What the page says beside the picture.
struct PageFacts {
  std::string boardName;        // code page 437, as in the Config file
  std::string date;             // MM-DD-YYYY
  std::string time;             // HH:MM
  std::vector<GameFile> games;  // in play, in table order
};

// A standalone HTML5 page in UTF-8, with no script and nothing loaded from
// elsewhere: the bulletin's picture, every cell at its row and column in a
// monospaced grid of 80 columns in the PC's colours (blink as an animation
// that a reader who asks for reduced motion does not get), and the games in
// play as a table for screen readers and search engines.
std::string htmlPage(const PageFacts& facts, const AnsiTerminal& bulletin);

// What the standings tell the board's own scripts, as the run has it: the
// run's local time (stamp, YYYYMMDD-HHMMSS), the board, the games in play in
// table order, the games the run took out in that order, and the door's
// hall-of-fame text as a caller's terminal shows it, row by row, trailing
// blanks dropped (null when the door has no JUMPKING.SCR).
//
// One JSON object in UTF-8, ended by a line feed. Its keys are the manual's,
// and stay: a later version adds keys and renames none.
std::string standingsJson(const ProgramState& state, const std::string& stamp,
                          const AnsiTerminal* hallOfFame);

}  // namespace jk
