#include "scoreboard/report.h"

#include <algorithm>

#include "records/number_forms.h"

namespace jk {

namespace {

constexpr int kRuleWidth = 78;
constexpr int kBoardNameField = 58;
constexpr int kDateToTime = 64;
constexpr int kStatusIndent = 27;
constexpr int kPlayerField = 29;
constexpr const char* kHallOfFame = " Hall of Fame";
// The author's credit at the right of line 2.
constexpr const char* kAuthorCredit = "Utility by Arlen Voss";
constexpr const char* kLineEnd = "\r\n";
const std::string kSingleRule(kRuleWidth, '\xC4');
const std::string kDoubleRule(kRuleWidth, '\xCD');

// A colour sequence: in the colour rendering the escape byte and the
// sequence, joined to any text that follows; nothing in the plain one.
struct Colour {
  const char* sequence;
};
constexpr Colour kBrightCyan{"[0;36;1m"};
constexpr Colour kNormalWhite{"[0;37m"};
constexpr Colour kBrightWhite{"[0;37;1m"};
constexpr Colour kBrightGreen{"[0;32;1m"};
constexpr Colour kHeadingCyan{"[50;36m"};
constexpr Colour kBrightYellow{"[0;33;1m"};
constexpr Colour kBrightMagenta{"[0;35;1m"};

// Blanks that pad a field. A name longer than its field gets no pad at all:
// the next text follows it.
std::string pad(int count) {
  return std::string(static_cast<std::size_t>(std::max(0, count)), ' ');
}

int length(std::string_view s) {
  return static_cast<int>(s.size());
}

// The bulletin's lines are put together item by item, in the order of the
// layout (`<<` takes its items left to right, so the clock is read in that
// order too), and handed to the host as one text.
struct BulletinLines {
  Rendering rendering;
  std::string lines{};

  BulletinLines& operator<<(std::string_view bytes) {
    lines += bytes;
    return *this;
  }
  BulletinLines& operator<<(Colour colour) {
    if (rendering == Rendering::Ansi) *this << kEsc << colour.sequence;
    return *this;
  }
};

}  // namespace

std::string reportHeading(ProgramState& state, Rendering rendering) {
  BulletinLines out{rendering};
  const std::string& boardName = state.configuration.boardName;
  Clock& clock = state.platform.clock;
  out << " " << kLineEnd;
  out << kBrightCyan << boardName << pad(kBoardNameField - length(boardName)) << kAuthorCredit
      << kLineEnd;
  out << clock.dateText() << pad(kDateToTime) << clock.timeText() << kLineEnd;
  out << pad(centrePad(length(kVersionText))) << kVersionText << kLineEnd;
  out << " " << kLineEnd;
  out << pad(kStatusIndent) << kBrightGreen << "Game Status as of " << clock.dateText() << kLineEnd;
  out << kNormalWhite << kSingleRule << kLineEnd;
  out << kHeadingCyan << "Game  Player One" << pad(17) << "Player Two" << pad(19) << "Next   Moves"
      << kLineEnd;
  out << kNormalWhite << kSingleRule << kLineEnd;
  return std::move(out.lines);
}

std::string gameRow(Rendering rendering, float gameNumber, const GameFile& row) {
  // A game that waits for an opponent says so in the opponent's column.
  const std::string playerTwo =
      row.playerTwoName == kNoOpponent ? "Needs an opponent !" : row.playerTwoName;
  BulletinLines out{rendering};
  out << kBrightWhite << pictureForm(3, gameNumber) << " ";
  out << kBrightGreen << row.playerOneName << pad(kPlayerField - length(row.playerOneName));
  out << kBrightYellow << playerTwo << pad(kPlayerField - length(playerTwo));
  out << kBrightMagenta << row.statusMarker << "    "
      << pictureForm(4, valueOfTextDouble(row.movesText)) << kLineEnd;
  return std::move(out.lines);
}

std::string closingRule(Rendering rendering) {
  BulletinLines out{rendering};
  out << kNormalWhite << kDoubleRule << kLineEnd;
  return std::move(out.lines);
}

std::string hallOfFameHeading(ProgramState& state, Rendering rendering) {
  BulletinLines out{rendering};
  const std::string& boardName = state.configuration.boardName;
  out << " " << kLineEnd << " " << kLineEnd;
  out << pad(centrePad(length(boardName))) << kBrightCyan << boardName << kLineEnd;
  out << pad(centrePad(length(kVersionText) + length(kHallOfFame))) << kVersionText << kHallOfFame
      << kLineEnd;
  out << kSingleRule << kNormalWhite << kLineEnd;
  return std::move(out.lines);
}

}  // namespace jk
