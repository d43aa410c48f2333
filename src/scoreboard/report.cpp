#include "scoreboard/report.h"

#include <algorithm>
#include <string>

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
constexpr const char* kHeadingCyan = "[50;36m";
constexpr const char* kBrightYellow = "[0;33;1m";
constexpr const char* kBrightMagenta = "[0;35;1m";

// The bulletin's lines are put together item by item, each ended by CR LF:
// the bytes of the layout in their order, handed to the host as one text.
class BulletinLines {
 public:
  explicit BulletinLines(Rendering rendering) : rendering_(rendering) {}

  void text(std::string_view bytes) { lines_ += bytes; }
  // A name longer than its field gets no pad at all: the next text follows it.
  void spaces(int count) { lines_.append(static_cast<std::size_t>(std::max(0, count)), ' '); }
  void number(int positions, double n) { lines_ += pictureForm(positions, n); }
  void rule(char byte) { lines_.append(kRuleWidth, byte); }
  // In the colour rendering, the escape byte and a sequence (with any text that
  // is written joined to it); nothing in the plain one.
  void colour(std::string_view sequence) {
    if (rendering_ != Rendering::Ansi) return;
    std::string escape(kEsc);
    escape += sequence;
    text(escape);
  }
  void end() { lines_ += "\r\n"; }
  std::string take() { return std::move(lines_); }

 private:
  Rendering rendering_;
  std::string lines_;
};

int length(const std::string& s) {
  return static_cast<int>(s.size());
}

}  // namespace

std::string reportHeading(ProgramState& state, Rendering rendering) {
  BulletinLines out(rendering);
  const std::string& boardName = state.configuration.boardName;
  Clock& clock = state.platform.clock;

  out.text(" ");
  out.end();

  out.colour(kBrightCyan);
  out.text(boardName);
  out.spaces(kBoardNameField - length(boardName));
  out.text(kAuthorCredit);
  out.end();

  out.text(clock.dateText());
  out.spaces(kDateToTime);
  out.text(clock.timeText());
  out.end();

  out.spaces(centrePad(length(std::string(kVersionText))));
  out.text(std::string(kVersionText));
  out.end();

  out.text(" ");
  out.end();

  out.spaces(kStatusIndent);
  out.colour(kBrightGreen);
  out.text("Game Status as of ");
  out.text(clock.dateText());
  out.end();

  out.colour(kNormalWhite);
  out.rule(kSingleRule);
  out.end();

  out.colour(kHeadingCyan);
  out.text("Game  Player One");
  out.spaces(17);
  out.text("Player Two");
  out.spaces(19);
  out.text("Next   Moves");
  out.end();

  out.colour(kNormalWhite);
  out.rule(kSingleRule);
  out.end();
  return out.take();
}

std::string gameRow([[maybe_unused]] ProgramState& state, Rendering rendering, float gameNumber,
                    const GameFile& row) {
  BulletinLines out(rendering);
  out.colour(kBrightWhite);
  out.number(3, gameNumber);
  out.text(" ");

  out.colour(kBrightGreen);
  out.text(row.playerOneName);
  out.spaces(kPlayerField - length(row.playerOneName));

  int playerTwoWidth;
  if (row.playerTwoName == kNoOpponent) {
    if (rendering == Rendering::Ansi)
      out.text(std::string(kEsc) + kBrightYellow + kNeedsOpponent);
    else
      out.text(kNeedsOpponent);
    playerTwoWidth = length(kNeedsOpponent);
  } else {
    out.colour(kBrightYellow);
    out.text(row.playerTwoName);
    playerTwoWidth = length(row.playerTwoName);
  }
  out.spaces(kPlayerField - playerTwoWidth);

  out.colour(kBrightMagenta);
  out.text(row.statusMarker);
  out.text("    ");
  out.number(4, valueOfTextDouble(row.movesText));
  out.end();
  return out.take();
}

std::string closingRule([[maybe_unused]] ProgramState& state, Rendering rendering) {
  BulletinLines out(rendering);
  out.colour(kNormalWhite);
  out.rule(kDoubleRule);
  out.end();
  return out.take();
}

std::string hallOfFameHeading(ProgramState& state, Rendering rendering) {
  BulletinLines out(rendering);
  const std::string& boardName = state.configuration.boardName;

  out.text(" ");
  out.end();
  out.text(" ");
  out.end();

  out.spaces(centrePad(length(boardName)));
  out.colour(kBrightCyan);
  out.text(boardName);
  out.end();

  out.spaces(centrePad(length(std::string(kVersionText)) + length(kHallOfFame)));
  out.text(std::string(kVersionText));
  out.text(kHallOfFame);
  out.end();

  out.rule(kSingleRule);
  out.colour(kNormalWhite);
  out.end();
  return out.take();
}

}  // namespace jk
