#include "scoreboard/web_outputs.h"

#include <string>

#include "database/program_state.h"
#include "records/files.h"
#include "scoreboard/ansi_terminal.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/door_files.h"
#include "scoreboard/html_page.h"
#include "scoreboard/standings_json.h"

namespace jk {

namespace {

// The door's own files, either bulletin, and an output written before this
// one are no place for it.
void refuseOutput(ProgramState& state, const std::string& path, const std::string& earlier) {
  refuseDoorFile(state, path);
  PathPlace place;
  if (!locatePath(state, path, place)) return;  // the open says what is wrong
  const Configuration& configuration = state.configuration;
  const char* leadsTo = nullptr;
  if (sameDestination(state, place, configuration.plainBulletinPath) ||
      sameDestination(state, place, configuration.ansiBulletinPath))
    leadsTo = "a bulletin";
  else if (sameDestination(state, place, earlier))
    leadsTo = "the web page";
  if (leadsTo != nullptr)
    raiseRunTimeError(RunTimeError{kBadFileName, "creating", path,
                                   std::string("bad file name: it leads to ") + leadsTo});
}

// Feeds a file to a terminal; false when the file is not there.
bool show(ProgramState& state, int channel, const std::string& path, AnsiTerminal& terminal) {
  if (!openForReading(state, channel, path)) return false;
  for (;;) {
    std::string bytes = readBytes(state, channel);
    if (bytes.empty() || !terminal.feed(bytes)) break;
  }
  closeChannel(state, channel);
  return true;
}

void replaceWith(ProgramState& state, const std::string& path, const std::string& bytes,
                 const char* what) {
  openForReplacing(state, kBulletinChannel, path);
  writeText(state, kBulletinChannel, bytes);
  closeChannel(state, kBulletinChannel);
  state.summary.changes.push_back(
      {.kind = RunChange::Kind::kWebFileWritten, .file = path, .target = what});
}

void writeWebPage(ProgramState& state) {
  const std::string& path = state.webPagePath;
  refuseOutput(state, path, "");
  AnsiTerminal bulletin;
  show(state, kBulletinChannel, state.configuration.ansiBulletinPath, bulletin);
  PageFacts facts;
  facts.boardName = state.configuration.boardName;
  facts.date = state.platform.clock.dateText();
  facts.time = state.platform.clock.timeText();
  facts.games = state.games;
  replaceWith(state, path, htmlPage(facts, bulletin), "the web page");
}

void writeStandings(ProgramState& state) {
  const std::string& path = state.standingsPath;
  refuseOutput(state, path, state.webPagePath);
  StandingsFacts facts;
  facts.stamp = state.platform.clock.stamp();
  facts.boardName = state.configuration.boardName;
  facts.games = state.games;
  facts.purged = state.summary.changes;
  AnsiTerminal hallOfFame;
  facts.hallOfFame = show(state, kHallOfFameChannel, kHallOfFameFile, hallOfFame);
  const std::size_t rows = hallOfFame.rowCount();
  for (std::size_t r = 0; r < rows; ++r) {
    std::string row = hallOfFame.rowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    facts.hallOfFameRows.push_back(row);
  }
  replaceWith(state, path, standingsJson(facts), "the standings");
}

}  // namespace

void writeWebOutputs(ProgramState& state) {
  if (!state.webPagePath.empty()) writeWebPage(state);
  if (!state.standingsPath.empty()) writeStandings(state);
}

}  // namespace jk
