#include "scoreboard/web_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/code_page_437.h"

namespace jk {

namespace {

constexpr const char* kPalette[16] = {
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
};

// The picture is one block of rows; each row is a line of runs of cells that
// share their colours, each run exactly as many character widths wide as it
// has cells (w1 to w80), so that the columns hold in any monospaced font,
// even where a glyph comes from another one.
const std::string kStyleSheet = [] {
  std::string sheet =
      "html{background:#1a1a1a;color:#ddd}"
      "body{margin:0;padding:24px;font-family:sans-serif}"
      ".screen{display:inline-block;margin:0;background:#000;padding:8px;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,\"Courier New\",monospace;"
      "font-size:16px;line-height:1.15;font-variant-ligatures:none;overflow-x:auto;"
      "max-width:100%;box-sizing:border-box}"
      ".l{display:block;width:80ch;white-space:pre}"
      ".l span{display:inline-block;overflow:visible}"
      "@keyframes blink{50%{color:transparent}}"
      ".k{animation:blink 1.07s step-end infinite}"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}"
      ".sr-only{position:absolute;width:1px;height:1px;padding:0;margin:-1px;overflow:hidden;"
      "clip:rect(0,0,0,0);white-space:nowrap;border:0}";
  for (int c = 0; c < 16; ++c) sheet += ".f" + std::to_string(c) + "{color:" + kPalette[c] + "}";
  for (int c = 0; c < 8; ++c)
    sheet += ".b" + std::to_string(c) + "{background-color:" + kPalette[c] + "}";
  for (int w = 1; w <= kTerminalColumns; ++w)
    sheet += ".w" + std::to_string(w) + "{width:" + std::to_string(w) + "ch}";
  return sheet;
}();

// The bytes that would be markup, as character references.
constexpr std::pair<char, const char*> kReferences[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

void appendHtml(std::string& out, unsigned char byte) {
  const auto* reference =
      std::ranges::find(kReferences, static_cast<char>(byte), &std::pair<char, const char*>::first);
  if (reference != std::end(kReferences))
    out += reference->second;
  else
    appendUtf8(out, glyphOf(byte));
}

// Code page 437 text as UTF-8 HTML text: every byte its glyph, and the bytes
// of markup as character references, so that nothing a caller typed can
// become markup.
std::string htmlText(std::string_view bytes) {
  std::string out;
  for (char b : bytes) appendHtml(out, static_cast<unsigned char>(b));
  return out;
}

std::string_view trimmed(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string playerTwo(const GameFile& game) {
  return game.playerTwoName == kNoOpponent ? "(needs an opponent)" : htmlText(game.playerTwoName);
}

std::string whoseTurn(const GameFile& game) {
  if (game.statusMarker == "PL1") return htmlText(game.playerOneName);
  if (game.statusMarker == "PL2") return playerTwo(game);
  if (game.statusMarker == "---") return "no one";
  return {};
}

void appendRow(std::string& page, const TerminalRow& cells) {
  page += "<span class=\"l\">";
  for (auto run = cells.begin(); run != cells.end();) {
    // A run goes on up to the first cell that looks otherwise.
    const auto end = std::find_if(run, cells.end(), [&run](const TerminalCell& cell) {
      return cell.foreground != run->foreground || cell.background != run->background ||
             cell.blink != run->blink;
    });
    page += "<span class=\"f" + std::to_string(run->foreground) + " b" +
            std::to_string(run->background) + (run->blink ? " k" : "") + " w" +
            std::to_string(end - run) + "\">";
    for (; run != end; ++run) appendHtml(page, run->character);
    page += "</span>";
  }
  page += "</span>";
}

using Json = nlohmann::ordered_json;

// A whole number as a JSON integer (14, not 14.0); anything else as it is.
Json number(double value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number below is exact
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kExact)
    return static_cast<std::int64_t>(value);
  return value;
}

// "YYYYMMDD-HHMMSS" as ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS".
std::string isoLocalTime(const std::string& stamp) {
  if (stamp.size() != 15 || stamp[8] != '-') return stamp;
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

}  // namespace

std::string htmlPage(const PageFacts& facts, const AnsiTerminal& bulletin) {
  std::string board = htmlText(trimmed(facts.boardName));
  std::string title = board.empty() ? "Jumpking games in play" : board;

  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"jksysop " JKSYSOP_VERSION "\">\n<title>";
  page += title + "</title>\n<style>" + kStyleSheet + "</style>\n</head>\n<body>\n<main>\n";
  page += "<h1 class=\"sr-only\">" + title + ": Jumpking draughts games</h1>\n";

  // Rows follow one another inside one element, with no line break between
  // them: each is a block of its own.
  page += "<figure class=\"screen\" aria-label=\"The game-status bulletin\">";
  const std::size_t rows = bulletin.rowCount();
  for (std::size_t r = 0; r < rows; ++r) appendRow(page, bulletin.row(r));
  page += "</figure>\n";

  page += "<table class=\"sr-only\">\n<caption>Games in play";
  if (!board.empty()) page += " on " + board;
  page += ", " + htmlText(facts.date + " " + facts.time) + "</caption>\n";
  page +=
      "<thead><tr><th scope=\"col\">Game</th><th scope=\"col\">Player one</th>"
      "<th scope=\"col\">Player two</th><th scope=\"col\">Whose turn</th>"
      "<th scope=\"col\">Moves</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < facts.games.size(); ++i) {
    const GameFile& game = facts.games[i];
    page += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + htmlText(game.playerOneName) +
            "</td><td>" + playerTwo(game) + "</td><td>" + whoseTurn(game) + "</td><td>" +
            htmlText(trimmed(game.movesText)) + "</td></tr>\n";
  }
  if (facts.games.empty()) page += "<tr><td colspan=\"5\">No game is in play.</td></tr>\n";
  page += "</tbody>\n</table>\n</main>\n</body>\n</html>\n";
  return page;
}

std::string standingsJson(const ProgramState& state, const std::string& stamp,
                          const AnsiTerminal* hallOfFame) {
  Json games = Json::array();
  for (std::size_t i = 0; i < state.games.size(); ++i) {
    const GameFile& row = state.games[i];
    games.push_back({{"game", i + 1},
                     {"file", gameFileName(static_cast<float>(i + 1))},
                     {"playerOne", toUtf8(row.playerOneName)},
                     {"playerTwo", toUtf8(row.playerTwoName)},
                     {"statusCode", number(row.statusCode)},
                     {"marker", toUtf8(row.statusMarker)},
                     {"moves", number(row.moveCount)}});
  }
  Json purged = Json::array();
  for (const RunChange& taken : state.summary.changes) {
    if (taken.kind != RunChange::Kind::kGameDeleted && taken.kind != RunChange::Kind::kGameArchived)
      continue;
    purged.push_back(
        {{"file", toUtf8(taken.file)},
         {"playerOne", toUtf8(taken.playerOne)},
         {"playerTwo", toUtf8(taken.playerTwo)},
         {"archivedAs", taken.kind == RunChange::Kind::kGameDeleted ? Json(nullptr)
                                                                    : Json(toUtf8(taken.target))}});
  }
  Json hallOfFameRows = nullptr;
  if (hallOfFame != nullptr) {
    hallOfFameRows = Json::array();
    for (std::size_t r = 0; r < hallOfFame->rowCount(); ++r) {
      std::string row = hallOfFame->rowText(r);
      row.erase(row.find_last_not_of(' ') + 1);
      hallOfFameRows.push_back(row);
    }
  }
  const Json standings = {{"runAt", isoLocalTime(stamp)},
                          {"board", toUtf8(state.configuration.boardName)},
                          {"gamesInPlay", std::move(games)},
                          {"purged", std::move(purged)},
                          {"hallOfFame", std::move(hallOfFameRows)}};
  // Every text came through the code page 437 table, so it is valid UTF-8.
  return standings.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
}

}  // namespace jk
