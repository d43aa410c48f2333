#include "database/database_scan.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "database/game_files.h"
#include "database/program_state.h"
#include "platform/clock.h"
#include "records/files.h"

namespace jk {

namespace {

// Said on the console when the door's directory holds no game; the run ends.
void sayNoGames(ProgramState& state) {
  state.platform.screen.setColour(kYellow);
  state.platform.screen.endLine();
  state.platform.screen.print("No games are presently underway...");
  state.platform.screen.endLine();
  state.platform.screen.endLine();
  state.platform.screen.setColour(kLightMagenta);
  state.platform.screen.print("You don't need me...");
  state.platform.clock.pause(kOneSecondTicks);
  state.platform.screen.setColour(kLightGreen);
  state.platform.screen.print("quitting..");
  state.platform.clock.pause(kOneSecondTicks);
  state.platform.screen.setColour(kLightCyan);
  state.platform.screen.print("sob sob.");
  state.platform.screen.endLine();
  state.platform.screen.setColour(kGrey);
}

// A renumbering stopped between its two steps on a file system without an
// atomic no-replace rename leaves one game under two numbers: the later name
// goes, which loses nothing since the file keeps the earlier one.
void removeSecondName(ProgramState& state, const std::string& fileName, const std::string& onDisk,
                      const GameFile& earlier, const FileIdentity& identity) {
  closeChannel(state, kDataChannel);
  if (!deleteFile(state, onDisk, identity)) return;  // changed or gone meanwhile
  state.summary.changes.push_back(
      {.kind = RunChange::Kind::kSecondNameRemoved, .file = fileName, .target = earlier.fileName});
  // A dry run removed it from the overlay only.
  const std::string said = fileName + " was a second name of " + earlier.fileName +
                           (state.dryRun ? ": a real run removes it" : ": removed");
  state.platform.screen.endLine();
  state.platform.screen.print(said);
  state.platform.screen.endLine();
  state.warnings.push_back("warning: " + said + " (left by an interrupted renumbering)");
}

// Two files whose names differ only in case (jumpking.004 beside
// JUMPKING.004) are two games under one number: the renumbering would meet
// the other one under a name it needs. Found before anything is changed, so
// the run ends on it with the door as it was.
void refuseTwoSpellings(ProgramState& state, float maximumGames) {
  for (float number = 1; number <= maximumGames && number <= kHighestGameNumber; number += 1) {
    const std::string fileName = gameFileName(number);
    const std::vector<std::string> names = spellingsOf(state, fileName);
    if (names.size() < 2) continue;
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
      listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    raiseRunTimeError(RunTimeError{
        kFileExists, "reading", fileName,
        "two files for one Game number, " + listed + "; keep one of them and run jksysop again"});
  }
}

}  // namespace

bool scanDatabase(ProgramState& state) {
  // From here on the run has something to tell the log, whatever follows.
  state.summary.scanned = true;
  const float maximumGames = state.configuration.maximumGames;
  refuseTwoSpellings(state, maximumGames);
  for (float number = 1; number <= maximumGames && number <= kHighestGameNumber; number += 1) {
    state.platform.screen.print(".");
    const std::string fileName = gameFileName(number);
    if (!openForReading(state, kDataChannel, fileName)) continue;  // no game under this number
    const FileIdentity identity = channelIdentity(state, kDataChannel);
    const std::string onDisk = channelNameOnDisk(state, kDataChannel);
    // Only a file with more names than one can be a game read under an
    // earlier number.
    const auto earlier = std::ranges::find_if(state.games, [&identity](const GameFile& game) {
      return identity.links >= 2 && game.identity.sameFile(identity);
    });
    if (earlier != state.games.end()) {
      removeSecondName(state, fileName, onDisk, *earlier, identity);
      continue;
    }
    GameFile& game = state.games.emplace_back(readGameFile(state, kDataChannel));
    game.fileName = fileName;
    game.identity = identity;
    game.nameOnDisk = onDisk;
  }
  state.platform.screen.endLine();
  state.summary.gamesFound = state.games.size();
  if (!state.games.empty()) return true;
  sayNoGames(state);
  return false;
}

}  // namespace jk
