/*
 * Builds the standings text from the run's state: the games in play, then the deleted and archived
 * games picked from the run's changes, then the hall-of-fame rows, gathered into one ordered
 * object and dumped as indented text. Small helpers convert numbers and the time stamp on the way
 * in; the state is only read.
 */
#include "scoreboard/standings_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/code_page_437.h"

namespace jk {

namespace {

using Json = nlohmann::ordered_json;

// A whole number as a JSON integer (14, not 14.0); anything else as it is.
Json number(double value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number below is exact
  // The size limit also keeps the cast within int64 range; infinity equals its own trunc, so
  // isfinite has to rule it out.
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

std::string standingsJson(const ProgramState& state, const std::string& stamp,
                          const AnsiTerminal* hallOfFame) {
  Json games = Json::array();
  for (std::size_t i = 0; i < state.games.size(); ++i) {
    const GameFile& row = state.games[i];
    // Number and file name both come from the row's position, not from the name stored in the row,
    // so the table has to be in the files' final order.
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
    // Both arms are made Json because nullptr and a string have no common type.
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
      // A row of blanks gives npos, and npos + 1 wraps to 0, so the row is emptied but keeps its
      // place.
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
