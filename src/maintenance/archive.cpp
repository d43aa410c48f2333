#include "maintenance/archive.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "records/files.h"

namespace jk {

namespace {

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

}  // namespace

void checkArchiveDirectory(ProgramState& state) {
  const std::string& directory = state.archiveDirectory;
  PathPlace place;
  if (HostError e = locatePathOrError(state, inDirectory(directory, kIndexFile), place)) {
    // An archive directory that is not there, however the host puts it.
    if (e.kind == HostErrorKind::FileNotFound) e.kind = HostErrorKind::PathNotFound;
    raiseHostError(e, "opening", directory);
  }
}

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

}  // namespace jk
