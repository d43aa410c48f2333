#include "scoreboard/scoreboard_step.h"

#include <cstddef>
#include <string>

#include "database/program_state.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/door_files.h"
#include "scoreboard/report.h"
#include "scoreboard/web_outputs.h"

namespace jk {

namespace {

// Writes one rendering of the report with a console dot per game and, when the
// door has a hall-of-fame file, its heading. Both files are closed on return,
// before any merge starts. True when the hall-of-fame file exists: the bulletin
// is whole only once it is merged.
bool writeBulletin(ProgramState& state, Rendering rendering, const std::string& path) {
  checkBulletinPath(state, path);
  refuseDoorFile(state, path);
  openForWriting(state, kBulletinChannel, path);
  noteBulletinBegun(state.summary.changes, path);
  writeText(state, kBulletinChannel, reportHeading(state, rendering));
  // The rows go out with the closing rule in one write, once the console has
  // a dot for each.
  std::string table;
  for (std::size_t k = 0; k < state.games.size(); ++k) {
    state.platform.screen.print(".");
    table += gameRow(rendering, static_cast<float>(k + 1), state.games[k]);
  }
  table += closingRule(rendering);
  writeText(state, kBulletinChannel, table);

  const bool hallOfFame = openForReading(state, kHallOfFameChannel, kHallOfFameFile);
  if (hallOfFame) writeText(state, kBulletinChannel, hallOfFameHeading(state, rendering));
  closeChannel(state, kBulletinChannel);
  closeChannel(state, kHallOfFameChannel);  // nothing to close when there is none
  if (!hallOfFame) noteBulletinWhole(state.summary.changes, path);
  return hallOfFame;
}

}  // namespace

void writeScoreboards(ProgramState& state) {
  Screen& screen = state.platform.screen;
  screen.print("Please wait while I update the scoreboard");
  screen.setColour(kGrey);
  screen.print(" .");
  for (Rendering rendering : {Rendering::Plain, Rendering::Ansi}) {
    const std::string& path = rendering == Rendering::Plain ? state.configuration.plainBulletinPath
                                                            : state.configuration.ansiBulletinPath;
    if (writeBulletin(state, rendering, path)) {
      screen.endLine();
      mergeBulletin(state, path);
      noteBulletinWhole(state.summary.changes, path);
      screen.endLine();
      screen.endLine();
    }
  }
  screen.endLine();
  writeWebOutputs(state);
}

}  // namespace jk
