#include "console/screens.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "platform/clock.h"
#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

namespace {

struct CentredLine {
  std::string_view text;
  int length;  // fixed by the screen's layout
};

constexpr std::array<CentredLine, 3> kAuthorLines{{
    {"Arlen Voss, 11870 Larchmont Crescent, Suite 4B", 46},
    {"Harrowgate, Ontario, CAN", 24},
    {"K7L 4V2", 7},
}};
constexpr std::array<CentredLine, 2> kBoardLines{{
    {"Midnight Lantern BBS, Harrowgate", 32},
    {"Open 24 hours, 7 days a week at (613) 555-0148", 46},
}};
constexpr std::string_view kUtilityTitle = "Multiplayer Jumpking Door Sysop Utility";
constexpr std::string_view kTitleLine = "Jumpking Door Version 3.0 Sysop Utility";
constexpr std::string_view kTitleCredit = "By Arlen Voss - Created 03/1991";

static_assert([] {
  for (const auto& line : kAuthorLines)
    if (static_cast<int>(line.text.size()) != line.length) return false;
  for (const auto& line : kBoardLines)
    if (static_cast<int>(line.text.size()) != line.length) return false;
  return kUtilityTitle.size() == 39 && kTitleLine.size() == 39 && kTitleCredit.size() == 31;
}());

// The advertisement in the right box: rows 6, 7, 8, 10, 11 and 12, 22 columns.
constexpr std::array<std::string_view, 8> kAdvertisement{
    "Midnight Lantern BBS", " 300/1200/2400 Baud",  " Open 24 Hours", "",
    " (613) 555-0148",      " Harrowgate, Ontario", " Canada",        ""};

struct SloganLine {
  int row;
  int colour;
  std::string_view text;
};
constexpr std::array<SloganLine, 5> kSlogan{{
    {6, 9, "Call the"},
    {7, 10, "Midnight"},
    {8, 11, "Lantern!"},
    {10, 13, "BBS"},
    {11, 14, "Tonight"},
}};

// Code page 437 frame characters.
constexpr char kDoubleDownRight = '\xD5';   // ╒
constexpr char kDoubleHorizontal = '\xCD';  // ═
constexpr char kDoubleDownLeft = '\xB8';    // ╕
constexpr char kVertical = '\xB3';          // │
constexpr char kVerticalRight = '\xC3';     // ├
constexpr char kHorizontal = '\xC4';        // ─
constexpr char kDownLeft = '\xBF';          // ┐
constexpr char kDownRight = '\xDA';         // ┌
constexpr char kVerticalLeft = '\xB4';      // ┤
constexpr char kDoubleUpRight = '\xD4';     // ╘
constexpr char kDoubleDownTee = '\xD1';     // ╤
constexpr char kDoubleUpLeft = '\xBE';      // ╛
constexpr char kUpRight = '\xC0';           // └
constexpr char kUpLeft = '\xD9';            // ┘
constexpr char kSmilingFace = '\x01';

std::string run(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

std::string advertisement(int index) {
  std::string text(kAdvertisement[static_cast<std::size_t>(index)]);
  text.resize(22, ' ');
  return text;
}

}  // namespace

// The ten 74-character lines of the title screen's advertisement frame.
std::array<std::string, 10> advertisementFrame() {
  std::array<std::string, 10> frame;
  frame[0] = "  " + std::string(1, kDoubleDownRight) + run(20, kDoubleHorizontal) +
             kDoubleDownLeft + run(26, ' ') + kDoubleDownRight + run(22, kDoubleHorizontal) +
             kDoubleDownLeft;
  frame[1] = "  " + std::string(1, kVertical) + run(20, ' ') + kVerticalRight + kHorizontal +
             kDownLeft + run(22, ' ') + kDownRight + kHorizontal + kVerticalLeft +
             advertisement(0) + kVertical;
  for (int row = 7; row <= 12; ++row)
    frame[static_cast<std::size_t>(row - 5)] =
        "  " + std::string(1, kVertical) + run(20, ' ') + kVertical + ' ' + kVertical +
        run(22, ' ') + kVertical + ' ' + kVertical + advertisement(row - 6) + kVertical;
  frame[8] = "  " + std::string(1, kDoubleUpRight) + run(2, kDoubleHorizontal) + kDoubleDownTee +
             run(17, kDoubleHorizontal) + kDoubleUpLeft + ' ' + kVertical + run(22, ' ') +
             kVertical + ' ' + kDoubleUpRight + run(19, kDoubleHorizontal) + kDoubleDownTee +
             run(2, kDoubleHorizontal) + kDoubleUpLeft;
  frame[9] = "     " + std::string(1, kUpRight) + run(19, kHorizontal) + kUpLeft + run(22, ' ') +
             kUpRight + run(21, kHorizontal) + kUpLeft + "   ";
  return frame;
}

void showCredits(ProgramState& state) {
  const std::string& boardName = state.configuration.boardName;
  consoleClear(state);
  consoleColour(state, 13);
  // A name wider than the screen starts at column 1.
  int pad = centrePad(static_cast<int>(boardName.size()));
  consoleBlanks(state, pad < 0 ? 0 : pad);
  consoleText(state, boardName);
  consoleEndLine(state);
  consoleEndLine(state);
  consoleColour(state, 14);
  consoleBlanks(state, 21);
  consoleText(state, kUtilityTitle);
  consoleEndLine(state);
  consoleEndLine(state);
  consoleColour(state, 10);
  for (const auto& line : kAuthorLines) {
    consoleBlanks(state, (80 - line.length) / 2);
    consoleText(state, line.text);
    consoleEndLine(state);
  }
  consoleColour(state, 11);
  consoleEndLine(state);
  consoleEndLine(state);
  for (const auto& line : kBoardLines) {
    consoleBlanks(state, (80 - line.length) / 2);
    consoleText(state, line.text);
    consoleEndLine(state);
  }
  consoleEndLine(state);
  consoleColour(state, 7);
  consoleText(state, "Searching the Database  ");
}

void showTitleScreen(ProgramState& state) {
  consoleClear(state);
  consoleColour(state, 14);
  consoleLocate(state, 2, 21);
  consoleText(state, kTitleLine);
  consoleEndLine(state);
  consoleLocate(state, 3, 25);
  consoleText(state, kTitleCredit);
  consoleEndLine(state);
  consoleColour(state, 6);
  consoleLocate(state, 5, 1);
  for (const std::string& line : advertisementFrame()) {
    consoleText(state, line);
    consoleEndLine(state);
  }
  // The slogan is typed into the left box one character at a time.
  for (const auto& line : kSlogan) {
    consoleLocate(state, line.row, 6);
    consoleColour(state, line.colour);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      consoleText(state, line.text.substr(i, 1));
      if (i + 1 == line.text.size()) consoleEndLine(state);
      consolePause(state, kTypingPauseTicks);
    }
  }
  consoleLocate(state, 12, 20);
  consoleColour(state, 21);
  consoleText(state, std::string(1, kSmilingFace));
  consoleEndLine(state);
  consoleLocate(state, 18, 1);
  consoleColour(state, 7);
}

}  // namespace jk
