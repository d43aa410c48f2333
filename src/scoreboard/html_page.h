#pragma once

#include <string>
#include <vector>

#include "database/game_files.h"
#include "scoreboard/ansi_terminal.h"

namespace jk {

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

}  // namespace jk
