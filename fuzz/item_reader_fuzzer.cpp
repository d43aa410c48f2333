// The three kinds of read in any order over arbitrary bytes: the first bytes
// choose the order, the rest is the file.
#include "fuzz/fuzz_support.h"
#include "records/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t* kinds = data;
  const std::size_t kindCount = 4;
  jk::FuzzDoor door("F", data + kindCount, size - kindCount);
  jk::expectOnlyRunTimeErrors([&] {
    jk::openForReading(door.state, jk::kDataChannel, "F");
    // Each read consumes at least one byte or raises 62, so this ends.
    for (std::size_t i = 0; i < size + 8; ++i) {
      switch (kinds[i % kindCount] % 3) {
        case 0:
          (void)jk::readNumericItem(door.state, jk::kDataChannel);
          break;
        case 1:
          if (jk::readTextItem(door.state, jk::kDataChannel).size() > 255) __builtin_trap();
          break;
        default:
          if (jk::readWholeLine(door.state, jk::kDataChannel).size() > 255) __builtin_trap();
      }
    }
  });
  jk::closeAllChannels(door.state);
  return 0;
}
