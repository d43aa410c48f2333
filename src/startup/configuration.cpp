#include "startup/configuration.h"

#include <algorithm>

#include "records/files.h"
#include "startup/program_state.h"

namespace jk {

void loadConfiguration(ProgramState& state, const std::string& commandTail) {
  std::string path =
      commandTail.substr(std::min(commandTail.find_first_not_of(' '), commandTail.size()));
  if (path.empty()) path = kDefaultConfigFile;

  // A missing file answers 53 and the open is passed by; the first read then
  // finds the channel not open (52).
  openForReading(state, kDataChannel, path);
  // Kept so that no bulletin path can lead back to this file.
  state.configurationIdentity = channelIdentity(state, kDataChannel);
  if (state.fileMissing == 0) (void)locatePath(state, path, state.configurationPlace);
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
