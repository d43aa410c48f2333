#include "startup/configuration.h"

#include <algorithm>

#include "console/error_handler.h"
#include "records/files.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// A missing Config file is almost always a run in the wrong directory: the
// sysop's mail says where the program looked and how to point it elsewhere.
void sayWhereTheConfigFileWasSought(ProgramState& state, const std::string& path) {
  PathPlace place;
  std::string where = locatePath(state, path, place) && !place.directoryName.empty()
                          ? "; looked for in " + place.directoryName
                          : std::string();
  raiseRunTimeError(state, RunTimeError{52, "reading", path,
                                        "file not open (No such file or directory)" + where +
                                            ": give the Config file's path (jksysop PATH) or the "
                                            "door's directory (jksysop -C DIR)"});
}

}  // namespace

void loadConfiguration(ProgramState& state, const std::string& commandTail) {
  std::string path =
      commandTail.substr(std::min(commandTail.find_first_not_of(' '), commandTail.size()));
  if (path.empty()) path = kDefaultConfigFile;

  // A missing file answers 53 and the open is passed by; the first read then
  // finds the channel not open (52).
  openForReading(state, kDataChannel, path);
  if (state.fileMissing != 0) sayWhereTheConfigFileWasSought(state, path);
  // Kept so that no bulletin path can lead back to this file.
  state.configurationIdentity = channelIdentity(state, kDataChannel);
  (void)locatePath(state, path, state.configurationPlace);
  Configuration& c = state.configuration;
  c.doorField1 = readTextItem(state, kDataChannel);
  c.boardName = readTextItem(state, kDataChannel);
  c.doorField3 = readTextItem(state, kDataChannel);
  c.doorField4 = readTextItem(state, kDataChannel);
  c.maximumGames = readNumericItem(state, kDataChannel);
  c.plainBulletinPath = readTextItem(state, kDataChannel);
  c.ansiBulletinPath = readTextItem(state, kDataChannel);
  for (std::string& line : c.doorLines) line = readTextItem(state, kDataChannel);
  closeChannel(state, kDataChannel);
}

}  // namespace jk
