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

std::string standingsJson(const StandingsFacts& facts) {
  Json standings = Json::object();
  standings["runAt"] = isoLocalTime(facts.stamp);
  standings["board"] = toUtf8(facts.boardName);

  Json games = Json::array();
  for (std::size_t i = 0; i < facts.games.size(); ++i) {
    const GameFile& row = facts.games[i];
    Json game = Json::object();
    game["game"] = i + 1;
    game["file"] = gameFileName(static_cast<float>(i + 1));
    game["playerOne"] = toUtf8(row.playerOneName);
    game["playerTwo"] = toUtf8(row.playerTwoName);
    game["statusCode"] = number(row.statusCode);
    game["marker"] = toUtf8(row.statusMarker);
    game["moves"] = number(row.moveCount);
    games.push_back(std::move(game));
  }
  standings["gamesInPlay"] = std::move(games);

  Json purged = Json::array();
  for (const RunChange& taken : facts.purged) {
    if (taken.kind != RunChange::Kind::kGameDeleted && taken.kind != RunChange::Kind::kGameArchived)
      continue;
    Json game = Json::object();
    game["file"] = toUtf8(taken.file);
    game["playerOne"] = toUtf8(taken.playerOne);
    game["playerTwo"] = toUtf8(taken.playerTwo);
    game["archivedAs"] =
        taken.kind == RunChange::Kind::kGameDeleted ? Json(nullptr) : Json(toUtf8(taken.target));
    purged.push_back(std::move(game));
  }
  standings["purged"] = std::move(purged);

  if (facts.hallOfFame)
    standings["hallOfFame"] = facts.hallOfFameRows;
  else
    standings["hallOfFame"] = nullptr;

  // Every text came through the code page 437 table, so it is valid UTF-8.
  return standings.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
}

}  // namespace jk
