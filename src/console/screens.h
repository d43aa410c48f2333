#pragma once

#include <array>
#include <string>
#include <string_view>

namespace jk {

struct ProgramState;
class Screen;

// The text from row and column on, and the line end.
void printAt(Screen& screen, int row, int column, std::string_view text);

// Clears the screen and shows the credits screen; leaves the cursor after
// "Searching the Database  " on row 13 in colour 7.
void showCredits(ProgramState& state);
// Clears the screen and shows the title screen; leaves the cursor on row 18,
// column 1, colour 7. The program ends after it.
void showTitleScreen(ProgramState& state);

// The ten 74-character lines of the title screen's advertisement frame.
std::array<std::string, 10> advertisementFrame();

}  // namespace jk
