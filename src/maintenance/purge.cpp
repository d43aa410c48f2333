#include "maintenance/purge.h"

#include <cstddef>
#include <string>

#include "console/console_output.h"
#include "console/error_handler.h"
#include "database/game_files.h"
#include "platform/clock.h"
#include "records/files.h"
#include "startup/program_state.h"

namespace jk {

namespace {

const GameRow& row(const std::vector<GameRow>& table, float number) {
  return table[static_cast<std::size_t>(number) - 1];
}

// The Game file of a row as the scan read it (unknown for a row that the scan
// did not make).
FileIdentity identityRead(const ProgramState& state, float number) {
  auto row = static_cast<std::size_t>(number) - 1;
  return row < state.gameFileIdentities.size() ? state.gameFileIdentities[row] : FileIdentity{};
}

// A name in the archive that never replaces anything: the run's date and
// time, then the Game file's name, with -1, -2, ... after the time when a
// name is taken.
constexpr int kArchiveAttempts = 1000;

std::string inDirectory(const std::string& directory, const std::string& name) {
  char last = directory.empty() ? '/' : directory.back();
  return last == '/' || last == '\\' || last == ':' ? directory + name : directory + "/" + name;
}

// Moves a finished game into the archive; its failures are those a deletion
// would have raised. Returns where it went (empty when it did not go).
std::string archiveGame(ProgramState& state, const std::string& fileName,
                        const FileIdentity& expected, std::string& stamp) {
  if (stamp.empty()) stamp = state.platform.clock.stamp();
  HostError e;
  for (int attempt = 0; attempt < kArchiveAttempts; ++attempt) {
    std::string suffix = attempt == 0 ? "" : "-" + std::to_string(attempt);
    std::string target = inDirectory(state.archiveDirectory, stamp + suffix + "-" + fileName);
    e = state.platform.files.moveFile(fileName, expected, target);
    if (!e) return target;
    if (e.number != 58) break;
  }
  raiseRunTimeError(state, RunTimeError{e.number, "archiving", fileName, e.reason});
  return {};
}

}  // namespace

void purgeAndRenumber(ProgramState& state) {
  consoleText(state, "Time to Delete these finished games! ");
  consolePause(state, kOneSecondTicks);
  std::string stamp;
  for (float i = 1; i <= state.gameCount; i += 1) {
    const GameRow& game = row(state.gameList, i);
    if (game.deleteFlag != "Y") continue;
    // Only the very file the scan read as finished goes; one gone or changed
    // since (53) is skipped, and the flag must not be left set for a later
    // existence test.
    std::string archivedAs;
    if (state.archiveDirectory.empty())
      deleteFile(state, game.fileName, identityRead(state, i));
    else
      archivedAs = archiveGame(state, game.fileName, identityRead(state, i), stamp);
    if (state.fileMissing == 0) {
      ++state.summary.finishedDeleted;
      state.summary.deleted.push_back(
          DeletedGame{game.fileName, game.playerOneName, game.playerTwoName, archivedAs});
    }
    state.fileMissing = 0;
    consoleText(state, ".");
  }
  consoleEndLine(state);

  for (float i = 1; i <= state.gameCount; i += 1) {
    const GameRow& game = row(state.gameList, i);
    if (game.deleteFlag == "Y") continue;
    state.keptCount += 1;
    state.keptGames.push_back(game);
  }
  state.summary.inPlay = state.keptGames.size();
  consoleEndLine(state);

  consoleText(state, "Renaming files! ");
  consolePause(state, kOneSecondTicks);
  // The kept games are in rising order of their old numbers, so each moves to
  // a number no higher than its own, freed by a deletion or an earlier rename.
  for (float k = 1; k <= state.keptCount; k += 1) {
    const std::string newName = gameFileName(k);
    const GameRow& game = row(state.keptGames, k);
    if (newName != game.fileName) {
      renameFile(state, game.fileName, newName);
      if (state.fileMissing == 0) {
        ++state.summary.renumbered;
        state.summary.renamed.push_back(RenamedGame{game.fileName, newName});
      }
      state.fileMissing = 0;  // a vanished file keeps its number, with no file
    }
    consoleText(state, ".");
  }
  consoleEndLine(state);
  consoleColour(state, 14);
  consoleEndLine(state);
}

}  // namespace jk
