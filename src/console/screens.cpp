#include "console/screens.h"

#include <array>
#include <string>
#include <string_view>

#include "database/program_state.h"
#include "platform/clock.h"
#include "platform/screen_model.h"
#include "records/number_forms.h"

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
    {6, kLightBlue, "Call the"},
    {7, kLightGreen, "Midnight"},
    {8, kLightCyan, "Lantern!"},
    {10, kLightMagenta, "BBS"},
    {11, kYellow, "Tonight"},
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

std::string repeated(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// The console's blanks: the count taken modulo 256 and then modulo the
// screen's width.
void printBlanks(Screen& screen, int count) {
  int n = ((count % 256) + 256) % 256 % kScreenColumns;
  screen.print(std::string(static_cast<std::size_t>(n), ' '));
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
  frame[0] = "  " + std::string(1, kDoubleDownRight) + repeated(20, kDoubleHorizontal) +
             kDoubleDownLeft + repeated(26, ' ') + kDoubleDownRight +
             repeated(22, kDoubleHorizontal) + kDoubleDownLeft;
  frame[1] = "  " + std::string(1, kVertical) + repeated(20, ' ') + kVerticalRight + kHorizontal +
             kDownLeft + repeated(22, ' ') + kDownRight + kHorizontal + kVerticalLeft +
             advertisement(0) + kVertical;
  for (int row = 7; row <= 12; ++row)
    frame[static_cast<std::size_t>(row - 5)] =
        "  " + std::string(1, kVertical) + repeated(20, ' ') + kVertical + ' ' + kVertical +
        repeated(22, ' ') + kVertical + ' ' + kVertical + advertisement(row - 6) + kVertical;
  frame[8] = "  " + std::string(1, kDoubleUpRight) + repeated(2, kDoubleHorizontal) +
             kDoubleDownTee + repeated(17, kDoubleHorizontal) + kDoubleUpLeft + ' ' + kVertical +
             repeated(22, ' ') + kVertical + ' ' + kDoubleUpRight +
             repeated(19, kDoubleHorizontal) + kDoubleDownTee + repeated(2, kDoubleHorizontal) +
             kDoubleUpLeft;
  frame[9] = "     " + std::string(1, kUpRight) + repeated(19, kHorizontal) + kUpLeft +
             repeated(22, ' ') + kUpRight + repeated(21, kHorizontal) + kUpLeft + "   ";
  return frame;
}

void showCredits(ProgramState& state) {
  const std::string& boardName = state.configuration.boardName;
  state.platform.screen.clear();
  state.platform.screen.setColour(kLightMagenta);
  // A name wider than the screen starts at column 1.
  int pad = centrePad(static_cast<int>(boardName.size()));
  printBlanks(state.platform.screen, pad < 0 ? 0 : pad);
  state.platform.screen.print(boardName);
  state.platform.screen.endLine();
  state.platform.screen.endLine();
  state.platform.screen.setColour(kYellow);
  printBlanks(state.platform.screen, 21);
  state.platform.screen.print(kUtilityTitle);
  state.platform.screen.endLine();
  state.platform.screen.endLine();
  state.platform.screen.setColour(kLightGreen);
  for (const auto& line : kAuthorLines) {
    printBlanks(state.platform.screen, (80 - line.length) / 2);
    state.platform.screen.print(line.text);
    state.platform.screen.endLine();
  }
  state.platform.screen.setColour(kLightCyan);
  state.platform.screen.endLine();
  state.platform.screen.endLine();
  for (const auto& line : kBoardLines) {
    printBlanks(state.platform.screen, (80 - line.length) / 2);
    state.platform.screen.print(line.text);
    state.platform.screen.endLine();
  }
  state.platform.screen.endLine();
  state.platform.screen.setColour(kGrey);
  state.platform.screen.print("Searching the Database  ");
}

void showTitleScreen(ProgramState& state) {
  state.platform.screen.clear();
  state.platform.screen.setColour(kYellow);
  state.platform.screen.locate(2, 21);
  state.platform.screen.print(kTitleLine);
  state.platform.screen.endLine();
  state.platform.screen.locate(3, 25);
  state.platform.screen.print(kTitleCredit);
  state.platform.screen.endLine();
  state.platform.screen.setColour(kBrown);
  state.platform.screen.locate(5, 1);
  for (const std::string& line : advertisementFrame()) {
    state.platform.screen.print(line);
    state.platform.screen.endLine();
  }
  // The slogan is typed into the left box one character at a time.
  for (const auto& line : kSlogan) {
    state.platform.screen.locate(line.row, 6);
    state.platform.screen.setColour(line.colour);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      state.platform.screen.print(line.text.substr(i, 1));
      if (i + 1 == line.text.size()) state.platform.screen.endLine();
      state.platform.clock.pause(kTypingPauseTicks);
    }
  }
  state.platform.screen.locate(12, 20);
  state.platform.screen.setColour(kBlinkingMagenta);
  state.platform.screen.print(std::string(1, kSmilingFace));
  state.platform.screen.endLine();
  state.platform.screen.locate(18, 1);
  state.platform.screen.setColour(kGrey);
}

}  // namespace jk
