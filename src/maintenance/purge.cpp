#include "maintenance/purge.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/game_files.h"
#include "database/program_state.h"
#include "platform/clock.h"
#include "records/files.h"
#include "records/number_forms.h"

namespace jk {

namespace {

// Finished games moved into the --archive directory instead of deleted, under
// names that sort by the night they were taken and never replace anything.

// A name in the archive that never replaces anything: the run's date and
// time, then the Game file's name, with -1, -2, ... after the time when a
// name is taken.
constexpr int kArchiveAttempts = 1000;

std::string inDirectory(const std::string& directory, const std::string& name) {
  char last = directory.empty() ? '/' : directory.back();
  return last == '/' || last == '\\' || last == ':' ? directory + name : directory + "/" + name;
}

bool digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether name is one the archive gives fileName: YYYYMMDD-HHMMSS, perhaps
// -N, then -fileName (in any case of its letters).
bool isArchiveNameOf(std::string_view name, const std::string& fileName) {
  constexpr std::size_t kStamp = 15;  // YYYYMMDD-HHMMSS
  if (name.size() < kStamp + 1 + fileName.size() ||
      !sameName(name.substr(name.size() - fileName.size()), fileName))
    return false;
  const std::string_view stamp = name.substr(0, name.size() - fileName.size() - 1);
  return name[stamp.size()] == '-' && digits(stamp.substr(0, 8)) && stamp[8] == '-' &&
         digits(stamp.substr(9, 6)) &&
         (stamp.size() == kStamp || (stamp[kStamp] == '-' && digits(stamp.substr(kStamp + 1))));
}

// The archive must be there before the first game is moved into it: 76
// otherwise, 70 when a link on its way is not to be trusted.
void checkArchiveDirectory(ProgramState& state) {
  const std::string& directory = state.archiveDirectory;
  PathPlace place;
  if (HostError e = locatePathOrError(state, inDirectory(directory, kIndexFile), place)) {
    // An archive directory that is not there, however the host puts it.
    if (e.kind == HostErrorKind::FileNotFound) e.kind = HostErrorKind::PathNotFound;
    raiseHostError(e, "opening", directory);
  }
}

// Moves a finished game into the archive, as a deletion would take it: false
// when it is gone or changed since the scan (53); other failures raise. A
// run stopped between copying a game to another volume and deleting it here
// left it whole in both places: the copy found there (the very bytes) is the
// archived game, and only the door's is deleted. stamp is the run's, taken
// at the first game; archivedAs is where the game went (after true).
bool archiveGame(ProgramState& state, const GameFile& game, std::string& stamp,
                 std::string& archivedAs) {
  const std::string& fileName = game.fileName;
  std::string copy;
  HostError found = findCopy(
      state, game.nameOnDisk, game.identity, state.archiveDirectory,
      [&fileName](const std::string& name) { return isArchiveNameOf(name, fileName); }, copy);
  if (found.kind == HostErrorKind::FileNotFound) return false;
  // A failure for the archive's side, or for the game's other than its being
  // gone, names both.
  if (found) raiseHostError(found, "archiving", fileName + " to " + state.archiveDirectory);
  if (!copy.empty()) {
    archivedAs = inDirectory(state.archiveDirectory, copy);
    return deleteFile(state, game.nameOnDisk, game.identity);
  }

  if (stamp.empty()) stamp = state.platform.clock.stamp();
  HostError e;
  for (int attempt = 0; attempt < kArchiveAttempts; ++attempt) {
    const std::string taken = attempt == 0 ? "" : std::string("-").append(std::to_string(attempt));
    archivedAs = inDirectory(state.archiveDirectory, stamp + taken + "-" + fileName);
    e = moveFile(state, game.nameOnDisk, game.identity, archivedAs);
    if (!e) return true;
    if (e.kind != HostErrorKind::FileAlreadyExists) break;
  }
  // Only the game's own absence is "gone": the archive's failures are the
  // move's (76 for a directory that is gone or holds no files).
  if (e.kind == HostErrorKind::FileNotFound) return false;
  raiseHostError(e, "archiving", fileName + " to " + archivedAs);
}

}  // namespace

void purgeAndRenumber(ProgramState& state) {
  if (!state.archiveDirectory.empty()) checkArchiveDirectory(state);
  // With a minimum age, a finished game stays in play until its Game file is
  // that old, so that callers find the result on the bulletins for a while. A
  // file whose time the host could not tell stays too.
  if (state.minimumAgeDays > 0) {
    const std::int64_t now = state.platform.clock.epochSeconds();
    const std::int64_t minimumAge = state.minimumAgeDays * std::int64_t{24 * 60 * 60};
    for (GameFile& game : state.games)
      if (!game.identity.known || now - game.identity.modifiedSeconds < minimumAge)
        game.deleteFlag.clear();
  }
  state.platform.screen.print("Time to Delete these finished games! ");
  state.platform.clock.pause(kOneSecondTicks);
  std::string stamp;
  for (const GameFile& game : state.games) {
    if (game.deleteFlag != "Y") continue;
    // Only the very file the scan read as finished goes; one gone or changed
    // since is passed by.
    std::string archivedAs;
    const bool gone = state.archiveDirectory.empty()
                          ? deleteFile(state, game.nameOnDisk, game.identity)
                          : archiveGame(state, game, stamp, archivedAs);
    if (gone) {
      state.summary.changes.push_back({.kind = archivedAs.empty() ? RunChange::Kind::kGameDeleted
                                                                  : RunChange::Kind::kGameArchived,
                                       .file = game.fileName,
                                       .target = archivedAs,
                                       .playerOne = game.playerOneName,
                                       .playerTwo = game.playerTwoName});
    }
    state.platform.screen.print(".");
  }
  state.platform.screen.endLine();

  std::erase_if(state.games, [](const GameFile& game) { return game.deleteFlag == "Y"; });
  state.summary.inPlay = state.games.size();
  state.platform.screen.endLine();

  state.platform.screen.print("Renaming files! ");
  state.platform.clock.pause(kOneSecondTicks);
  // The kept games are in rising order of their old numbers, so each moves to
  // a number no higher than its own, freed by a deletion or an earlier rename.
  for (std::size_t k = 0; k < state.games.size(); ++k) {
    const std::string newName = gameFileName(static_cast<float>(k + 1));
    const GameFile& game = state.games[k];
    // A vanished file keeps its number, with no file.
    if (newName != game.fileName && renameFile(state, game.nameOnDisk, newName)) {
      state.summary.changes.push_back(
          {.kind = RunChange::Kind::kGameRenamed, .file = game.fileName, .target = newName});
    }
    state.platform.screen.print(".");
  }
  state.platform.screen.endLine();
  state.platform.screen.setColour(kYellow);
  state.platform.screen.endLine();
}

void rebuildIndex(ProgramState& state) {
  state.platform.screen.print("Creating new index file ");
  // Written beside the old Index, which the door keeps reading whole until the
  // new one is complete.
  openForReplacing(state, kDataChannel, kIndexFile);
  writeText(state, kDataChannel, printForm(static_cast<float>(state.games.size())));
  writeText(state, kDataChannel, "\r\n");
  for (const GameFile& game : state.games) {
    state.platform.screen.print(".");
    // The four quoted fields of a game's line.
    writeRecord(state, kDataChannel,
                {game.playerOneName, game.playerTwoName, game.statusMarker, game.movesText});
  }
  closeChannel(state, kDataChannel);
  state.platform.screen.endLine();
  state.summary.changes.push_back({.kind = RunChange::Kind::kIndexWritten, .file = kIndexFile});
}

}  // namespace jk
