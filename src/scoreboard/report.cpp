#include "scoreboard/report.h"

#include <algorithm>
#include <string>

#include "records/files.h"
#include "records/number_forms.h"

namespace jk {

namespace {

constexpr int kRuleWidth = 78;
constexpr char kSingleRule = '\xC4';
constexpr char kDoubleRule = '\xCD';
constexpr int kBoardNameField = 58;
constexpr int kDateToTime = 64;
constexpr int kStatusIndent = 27;
constexpr int kPlayerField = 29;
constexpr const char* kHallOfFame = " Hall of Fame";
constexpr const char* kNoOpponent = "**";
constexpr const char* kNeedsOpponent = "Needs an opponent !";

// The colour sequences, each written as one literal after the escape byte.
constexpr const char* kBrightCyan = "[0;36;1m";
constexpr const char* kNormalWhite = "[0;37m";
constexpr const char* kBrightWhite = "[0;37;1m";
constexpr const char* kBrightGreen = "[0;32;1m";
constexpr const char* kBrightYellow = "[0;33;1m";
constexpr const char* kBrightMagenta = "[0;35;1m";

void text(ProgramState& state, std::string_view bytes) {
  writeText(state, kBulletinChannel, bytes);
}

// A name longer than its field gets no pad at all: the next text follows it.
void spaces(ProgramState& state, int count) {
  writeBlanks(state, kBulletinChannel, std::max(0, count));
}

void endLine(ProgramState& state) {
  writeEndLine(state, kBulletinChannel);
}

void rule(ProgramState& state, char byte) {
  text(state, std::string(kRuleWidth, byte));
}

// In the colour rendering, the escape byte and a sequence (with any text that
// is written joined to it); nothing in the plain one.
void colour(ProgramState& state, Rendering rendering, const std::string& sequence) {
  if (rendering == Rendering::Ansi) text(state, state.esc + sequence);
}

int length(const std::string& s) {
  return static_cast<int>(s.size());
}

}  // namespace

void writeReportHeading(ProgramState& state, Rendering rendering) {
  const bool ansi = rendering == Rendering::Ansi;
  const std::string& boardName = state.configuration.boardName;
  Clock& clock = state.platform.clock;

  text(state, " ");
  endLine(state);

  colour(state, rendering, kBrightCyan);
  text(state, boardName);
  spaces(state, kBoardNameField - length(boardName));
  text(state, kAuthorCredit);
  endLine(state);

  text(state, clock.dateText());
  spaces(state, kDateToTime);
  text(state, clock.timeText());
  endLine(state);

  spaces(state, centrePad(length(state.versionText)));
  text(state, state.versionText);
  endLine(state);

  text(state, " ");
  endLine(state);

  spaces(state, kStatusIndent);
  if (ansi)
    text(state, state.esc + kBrightGreen + "Game Status as of ");
  else
    text(state, "Game Status as of ");
  text(state, clock.dateText());
  endLine(state);

  colour(state, rendering, kNormalWhite);
  rule(state, kSingleRule);
  endLine(state);

  if (ansi)
    text(state, state.esc + "[50;36mGame  Player One");
  else
    text(state, "Game  Player One");
  spaces(state, 17);
  text(state, "Player Two");
  spaces(state, 19);
  text(state, "Next   Moves");
  endLine(state);

  colour(state, rendering, kNormalWhite);
  rule(state, kSingleRule);
  endLine(state);
}

void writeGameRow(ProgramState& state, Rendering rendering, float gameNumber, const GameRow& row) {
  colour(state, rendering, kBrightWhite);
  writePictureNumber(state, kBulletinChannel, "###", gameNumber);
  text(state, " ");

  colour(state, rendering, kBrightGreen);
  text(state, row.playerOneName);
  spaces(state, kPlayerField - length(row.playerOneName));

  int playerTwoWidth;
  if (row.playerTwoName == kNoOpponent) {
    if (rendering == Rendering::Ansi)
      text(state, state.esc + kBrightYellow + kNeedsOpponent);
    else
      text(state, kNeedsOpponent);
    playerTwoWidth = length(kNeedsOpponent);
  } else {
    colour(state, rendering, kBrightYellow);
    text(state, row.playerTwoName);
    playerTwoWidth = length(row.playerTwoName);
  }
  spaces(state, kPlayerField - playerTwoWidth);

  colour(state, rendering, kBrightMagenta);
  text(state, row.statusMarker);
  text(state, "    ");
  writePictureNumber(state, kBulletinChannel, "####", valueOfText(row.movesText));
  endLine(state);
}

void writeClosingRule(ProgramState& state, Rendering rendering) {
  colour(state, rendering, kNormalWhite);
  rule(state, kDoubleRule);
  endLine(state);
}

void writeHallOfFameHeading(ProgramState& state, Rendering rendering) {
  const std::string& boardName = state.configuration.boardName;

  text(state, " ");
  endLine(state);
  text(state, " ");
  endLine(state);

  spaces(state, centrePad(length(boardName)));
  colour(state, rendering, kBrightCyan);
  text(state, boardName);
  endLine(state);

  spaces(state, centrePad(length(state.versionText) + length(kHallOfFame)));
  text(state, state.versionText);
  text(state, kHallOfFame);
  endLine(state);

  rule(state, kSingleRule);
  colour(state, rendering, kNormalWhite);
  endLine(state);
}

}  // namespace jk
