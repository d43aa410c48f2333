#pragma once

#include <string>

#include "startup/run_sequence.h"

namespace jk {

// A run with every option at its default but the Config file's path, as most
// tests and the whole-run fuzzer start theirs.
inline RunResult run(Platform& platform, const std::string& commandTail) {
  return run(platform, RunOptions{.commandTail = commandTail});
}

}  // namespace jk
