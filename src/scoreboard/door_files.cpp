/*
 * Decides whether a bulletin or output path would overwrite a file the door itself needs. It
 * compares places and file identities as well as names, so another spelling or a hard link is
 * caught too.
 */
#include "scoreboard/door_files.h"

#include "database/game_files.h"
#include "database/program_state.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"

namespace jk {

namespace {

// A bulletin with more than one name may be a hard link to a door file
// that exists under any number.
bool linksToDoorFile(ProgramState& state, const FileIdentity& bulletin) {
  auto same = [&](const std::string& name) {
    // A name that cannot be located, or that has no file yet, matches nothing.
    PathPlace place;
    return locatePath(state, name, place) && place.exists && place.file.sameFile(bulletin);
  };
  if (same(kIndexFile) || same(kHallOfFameFile)) return true;
  for (float number = 1; number <= kHighestGameNumber; number += 1)
    if (same(gameFileName(number))) return true;
  return false;
}

}  // namespace

bool isDoorFileName(std::string_view name) {
  const std::string n = foldedName(name);
  const std::string replacement =
      foldedName(std::string(".") + kIndexFile + std::string(kReplacementSuffix));
  return n == foldedName(kIndexFile) || n == foldedName(kHallOfFameFile) ||
         n.starts_with(replacement) ||
         // JUMPKING.001 to JUMPKING.999.
         (n.size() == 12 && n.starts_with("jumpking.") &&
          n.find_first_not_of("0123456789", 9) == std::string::npos && n.substr(9) != "000");
}

void refuseDoorFile(ProgramState& state, const std::string& bulletinPath) {
  PathPlace bulletin;
  if (!locatePath(state, bulletinPath, bulletin)) return;  // the open says what is wrong
  PathPlace door;
  const PathPlace& configuration = state.configuration.place;
  // The name tests also catch files that do not exist yet. The identity tests need an existing
  // bulletin, and the search through every game number runs only when the file has more than one
  // link.
  bool doorFile =
      (locatePath(state, kIndexFile, door) && door.directory.sameFile(bulletin.directory) &&
       isDoorFileName(bulletin.name)) ||
      (configuration.directory.sameFile(bulletin.directory) &&
       sameName(configuration.name, bulletin.name)) ||
      (bulletin.exists && (bulletin.file.sameFile(state.configuration.identity) ||
                           (bulletin.file.links > 1 && linksToDoorFile(state, bulletin.file))));
  if (doorFile)
    raiseRunTimeError(RunTimeError{kBadFileName, "creating", bulletinPath,
                                   "bad file name: it leads to one of the door's own files"});
}

}  // namespace jk
