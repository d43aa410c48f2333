#include "records/configuration.h"

#include <algorithm>

namespace jk {

void loadConfiguration(ChannelState& state, Configuration& c, const std::string& commandTail) {
  std::string path =
      commandTail.substr(std::min(commandTail.find_first_not_of(' '), commandTail.size()));
  if (path.empty()) path = kDefaultConfigFile;

  // Without its Config file the run cannot read a single item (52). A missing
  // one is almost always a run in the wrong directory: the sysop's mail says
  // where the program looked and how to point it at the door. A Config file's
  // path alone would not do: the Game files are looked for in the current
  // directory, wherever the Config file is.
  if (!openForReading(state, kDataChannel, path)) {
    PathPlace place;
    std::string where = locatePath(state, path, place) && !place.directoryName.empty()
                            ? "; looked for in " + place.directoryName
                            : std::string();
    raiseRunTimeError(RunTimeError{kChannelNotOpen, "reading", path,
                                   "file not open (No such file or directory)" + where +
                                       ": run in the door's directory, or give it with -C "
                                       "(jksysop -C DIR)"});
  }
  c.identity = channelIdentity(state, kDataChannel);
  (void)locatePath(state, path, c.place);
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
