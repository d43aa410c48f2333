#include "console/screens.h"

#include <algorithm>
#include <span>

#include "database/program_state.h"
#include "platform/clock.h"
#include "platform/code_page_437.h"
#include "records/number_forms.h"

namespace jk {

namespace {

constexpr std::array<std::string_view, 3> kAuthorLines{
    "Arlen Voss, 11870 Larchmont Crescent, Suite 4B", "Harrowgate, Ontario, CAN", "K7L 4V2"};
constexpr std::array<std::string_view, 2> kBoardLines{
    "Midnight Lantern BBS, Harrowgate", "Open 24 hours, 7 days a week at (613) 555-0148"};

// The title screen's frame on rows 5 to 14 as it looks, the advertisement in
// the right box; each glyph stands for the code page 437 byte the PC shows it
// for.
constexpr std::array<std::string_view, 10> kFrame{
    "  ╒════════════════════╕                          ╒══════════════════════╕",
    "  │                    ├─┐                      ┌─┤Midnight Lantern BBS  │",
    "  │                    │ │                      │ │ 300/1200/2400 Baud   │",
    "  │                    │ │                      │ │ Open 24 Hours        │",
    "  │                    │ │                      │ │                      │",
    "  │                    │ │                      │ │ (613) 555-0148       │",
    "  │                    │ │                      │ │ Harrowgate, Ontario  │",
    "  │                    │ │                      │ │ Canada               │",
    "  ╘══╤═════════════════╛ │                      │ ╘═══════════════════╤══╛",
    "     └───────────────────┘                      └─────────────────────┘   ",
};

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

// A line of the credits: blanks before it (never more than half the
// screen's width), then the text and the line end.
void printLine(Screen& screen, int blanks, std::string_view text) {
  screen.print(std::string(static_cast<std::size_t>(blanks), ' '));
  screen.print(text);
  screen.endLine();
}

// Lines centred on the screen, an odd blank left after them.
void printCentredLines(Screen& screen, std::span<const std::string_view> lines) {
  for (std::string_view line : lines)
    printLine(screen, (80 - static_cast<int>(line.size())) / 2, line);
}

// Text drawn in glyphs as code page 437 bytes, each glyph as the byte shown
// by it: from the blank on, so that ASCII is itself.
std::string inCodePage437(std::string_view drawn) {
  std::string bytes;
  for (std::size_t at = 0; at < drawn.size(); ++at) {
    for (int byte = ' '; byte <= 0xFF; ++byte) {
      const std::string glyph = toUtf8(std::string(1, static_cast<char>(byte)));
      if (drawn.substr(at).starts_with(glyph)) {
        bytes += static_cast<char>(byte);
        at += glyph.size() - 1;
        break;
      }
    }
  }
  return bytes;
}

}  // namespace

void printAt(Screen& screen, int row, int column, std::string_view text) {
  screen.locate(row, column);
  screen.print(text);
  screen.endLine();
}

std::array<std::string, 10> advertisementFrame() {
  std::array<std::string, 10> frame;
  std::ranges::transform(kFrame, frame.begin(), inCodePage437);
  return frame;
}

void showCredits(ProgramState& state) {
  Screen& screen = state.platform.screen;
  const std::string& boardName = state.configuration.boardName;
  screen.clear();
  screen.setColour(kLightMagenta);
  // A name wider than the screen starts at column 1.
  printLine(screen, std::max(centrePad(static_cast<int>(boardName.size())), 0), boardName);
  screen.endLine();
  screen.setColour(kYellow);
  printLine(screen, 21, "Multiplayer Jumpking Door Sysop Utility");
  screen.endLine();
  screen.setColour(kLightGreen);
  printCentredLines(screen, kAuthorLines);
  screen.setColour(kLightCyan);
  screen.endLine();
  screen.endLine();
  printCentredLines(screen, kBoardLines);
  screen.endLine();
  screen.setColour(kGrey);
  screen.print("Searching the Database  ");
}

void showTitleScreen(ProgramState& state) {
  Screen& screen = state.platform.screen;
  screen.clear();
  screen.setColour(kYellow);
  printAt(screen, 2, 21, "Jumpking Door Version 3.0 Sysop Utility");
  printAt(screen, 3, 25, "By Arlen Voss - Created 03/1991");
  screen.setColour(kBrown);
  screen.locate(5, 1);
  for (const std::string& line : advertisementFrame()) {
    screen.print(line);
    screen.endLine();
  }
  // The slogan is typed into the left box one character at a time.
  for (const auto& line : kSlogan) {
    screen.locate(line.row, 6);
    screen.setColour(line.colour);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      screen.print(line.text.substr(i, 1));
      if (i + 1 == line.text.size()) screen.endLine();
      state.platform.clock.pause(kTypingPauseTicks);
    }
  }
  screen.locate(12, 20);
  screen.setColour(kBlinkingMagenta);
  screen.print("\x01");  // a smiling face
  screen.endLine();
  screen.locate(18, 1);
  screen.setColour(kGrey);
}

}  // namespace jk
