// The Game file reader over arbitrary bytes, then the rows a run makes of it.
#include "database/game_files.h"
#include "fuzz/fuzz_support.h"
#include "records/files.h"
#include "records/number_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jk::FuzzDoor door("JUMPKING.001", data, size);
  jk::expectOnlyRunTimeErrors([&] {
    jk::openForReading(door.state, jk::kDataChannel, "JUMPKING.001");
    jk::GameFile record = jk::readGameFile(door.state, jk::kDataChannel);
    std::string moves = jk::numberToText(record.moveCount);
    (void)jk::pictureForm(4, jk::valueOfText(moves));
    (void)jk::pictureForm(3, record.statusCode);
  });
  jk::closeAllChannels(door.state);
  return 0;
}
