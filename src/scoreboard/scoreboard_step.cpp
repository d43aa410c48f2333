#include "scoreboard/scoreboard_step.h"

#include <cstddef>
#include <string>

#include "console/console_output.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/door_files.h"
#include "scoreboard/report.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// Writes one rendering of the report with a console dot per game and, when the
// door has a hall-of-fame file, its heading. Both files are closed on return,
// before any merge starts. True when the hall-of-fame file exists.
bool writeBulletin(ProgramState& state, Rendering rendering, const std::string& path) {
  checkBulletinPath(state, path);
  refuseDoorFile(state, path);
  openForWriting(state, kBulletinChannel, path);
  writeText(state, kBulletinChannel, reportHeading(state, rendering));
  // The rows go out with the closing rule in one write, once the console has
  // a dot for each.
  std::string table;
  const GameRow empty;
  for (float game = 1; game <= state.keptCount; game += 1) {
    consoleText(state, ".");
    auto row = static_cast<std::size_t>(game) - 1;
    table += gameRow(state, rendering, game,
                     row < state.keptGames.size() ? state.keptGames[row] : empty);
  }
  table += closingRule(state, rendering);
  writeText(state, kBulletinChannel, table);

  openForReading(state, kHallOfFameChannel, kHallOfFameFile);
  if (state.fileMissing != 0) {
    state.fileMissing = 0;
    closeChannel(state, kBulletinChannel);
    state.summary.bulletinsWritten.push_back(path);
    return false;
  }
  writeText(state, kBulletinChannel, hallOfFameHeading(state, rendering));
  closeChannel(state, kBulletinChannel);
  closeChannel(state, kHallOfFameChannel);
  state.summary.bulletinsWritten.push_back(path);
  return true;
}

}  // namespace

void writeScoreboards(ProgramState& state) {
  const Configuration& configuration = state.configuration;

  consoleText(state, "Please wait while I update the scoreboard");
  consoleColour(state, 7);
  consoleText(state, " .");

  if (writeBulletin(state, Rendering::Plain, configuration.plainBulletinPath)) {
    consoleEndLine(state);
    mergeBulletin(state, configuration.plainBulletinPath);
    consoleEndLine(state);
    consoleEndLine(state);
  }

  if (writeBulletin(state, Rendering::Ansi, configuration.ansiBulletinPath)) {
    consoleEndLine(state);
    mergeBulletin(state, configuration.ansiBulletinPath);
    consoleEndLine(state);
    consoleEndLine(state);
    consoleEndLine(state);
  } else {
    consoleEndLine(state);
  }
}

}  // namespace jk
