// The Config file loader over arbitrary bytes.
#include "fuzz/fuzz_support.h"
#include "records/configuration.h"
#include "records/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jk::FuzzDoor door("JUMPKING.CFG", data, size);
  // The channels are closed only after this call has caught the error, so a load that raises
  // halfway leaves none open.
  jk::expectOnlyRunTimeErrors(
      [&] { jk::loadConfiguration(door.state, door.state.configuration, ""); });
  jk::closeAllChannels(door.state);
  return 0;
}
