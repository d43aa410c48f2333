#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/error_handler.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"

namespace jk {

// A fake door directory with one file holding the fuzzer's bytes.
struct FuzzDoor {
  FuzzDoor(const std::string& name, const std::uint8_t* data, std::size_t size) {
    fake.files.add(name, std::string(reinterpret_cast<const char*>(data), size));
  }
  FakePlatform fake;
  ProgramState state{fake.platform};
};

// Any run-time error is an answer, not a fault; anything else escapes and is one.
template <typename F>
void expectOnlyRunTimeErrors(F&& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    if (e.number <= 0 || e.number > 255) __builtin_trap();
  }
}

}  // namespace jk
