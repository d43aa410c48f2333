#include "scoreboard/web_outputs.h"

#include <string>
#include <utility>

#include "database/program_state.h"
#include "records/files.h"
#include "scoreboard/ansi_terminal.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/door_files.h"
#include "scoreboard/html_page.h"
#include "scoreboard/standings_json.h"

namespace jk {

namespace {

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

}  // namespace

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

}  // namespace jk
