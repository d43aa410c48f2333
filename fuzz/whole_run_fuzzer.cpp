// A whole run over a door directory made of the fuzzer's bytes: the parts
// between "\n@@\n" marks are the Config file, the hall-of-fame file and Game
// files 1, 2, 3, ... Whatever they hold, the run ends by one of its endings and
// no Game file is lost.
#include <map>
#include <string>
#include <string_view>

#include "database/game_file_fixture.h"
#include "database/game_files.h"
#include "fuzz/fuzz_support.h"
#include "startup/run_sequence_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  jk::FakePlatform fake;
  constexpr std::string_view kMark = "\n@@\n";
  int part = 0;
  std::map<std::string, std::string> games;
  for (;;) {
    std::size_t end = input.find(kMark);
    std::string bytes(input.substr(0, end));
    if (part == 0) {
      fake.files.add("JUMPKING.CFG", bytes);
    } else if (part == 1) {
      fake.files.add("JUMPKING.SCR", bytes);
    } else if (part <= 40) {
      std::string name = jk::gameFileName(static_cast<float>(part - 1));
      fake.files.add(name, bytes);
      games[name] = bytes;
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kMark.size());
    ++part;
  }
  jk::RunResult result = jk::run(fake.platform, "");
  if (result.exitStatus < 0 || result.exitStatus > 255) __builtin_trap();
  if (fake.files.openHandles() != 0) __builtin_trap();
  // No Game file is duplicated, and one that is gone was deleted by the purge.
  std::map<std::string, int> before, after;
  for (const auto& [name, bytes] : games) ++before[bytes];
  for (const auto& [name, file] : fake.files.files())
    if (jk::isGameFileName(name)) ++after[file.bytes];
  for (const auto& [bytes, count] : after)
    if (count > before[bytes]) __builtin_trap();
  for (const auto& [name, bytes] : games) {
    if (after[bytes] > 0) continue;
    bool deleted = false;
    for (const std::string& op : fake.faults.log()) deleted = deleted || op == "delete " + name;
    if (!deleted) __builtin_trap();
  }
  return 0;
}
