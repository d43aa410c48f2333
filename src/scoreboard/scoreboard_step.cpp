#include "scoreboard/scoreboard_step.h"

#include <cstddef>
#include <string>
#include <utility>

#include "database/program_state.h"
#include "records/files.h"
#include "scoreboard/ansi_terminal.h"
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

// Whether a path that leads to place and another path lead to the same file,
// whether it exists yet or not (its directory and its name without regard
// to case).
bool sameDestination(ProgramState& state, const PathPlace& place, const std::string& other) {
  PathPlace second;
  if (!locatePath(state, other, second)) return false;
  if (place.exists && second.exists && place.file.sameFile(second.file)) return true;
  return place.directory.sameFile(second.directory) && sameName(place.name, second.name);
}

// The door's own files, either bulletin, and an output written before this
// one are no place for it.
void refuseOutput(ProgramState& state, const std::string& path, const std::string& earlier) {
  refuseDoorFile(state, path);
  PathPlace place;
  if (!locatePath(state, path, place)) return;  // the open says what is wrong
  const std::pair<const std::string&, const char*> others[] = {
      {state.configuration.plainBulletinPath, "a bulletin"},
      {state.configuration.ansiBulletinPath, "a bulletin"},
      {earlier, "the web page"}};
  for (const auto& [other, leadsTo] : others)
    if (sameDestination(state, place, other))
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

// After both bulletins and their merges: the web page made from the ANSI
// bulletin as it now is, and the standings as JSON, each where the state says
// (nothing when its path is empty). Each replaces its file whole, as the Index
// is replaced, so a failure leaves the old one as it was. A path that leads to
// one of the door's own files, to a bulletin or to the other output is a bad
// file name (64), raised before anything is written to it.
void writeWebOutputs(ProgramState& state) {
  if (!state.webPagePath.empty()) {
    refuseOutput(state, state.webPagePath, "");
    AnsiTerminal bulletin;
    show(state, kBulletinChannel, state.configuration.ansiBulletinPath, bulletin);
    const PageFacts facts{.boardName = state.configuration.boardName,
                          .date = state.platform.clock.dateText(),
                          .time = state.platform.clock.timeText(),
                          .games = state.games};
    replaceWith(state, state.webPagePath, htmlPage(facts, bulletin), "the web page");
  }
  if (!state.standingsPath.empty()) {
    refuseOutput(state, state.standingsPath, state.webPagePath);
    const std::string stamp = state.platform.clock.stamp();
    AnsiTerminal hallOfFame;
    const bool found = show(state, kHallOfFameChannel, kHallOfFameFile, hallOfFame);
    replaceWith(state, state.standingsPath,
                standingsJson(state, stamp, found ? &hallOfFame : nullptr), "the standings");
  }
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
