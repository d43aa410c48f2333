#pragma once

#include <string>

namespace jk {

struct ProgramState;

// Reads the Config file named by the command tail (JUMPKING.CFG when empty).
void loadConfiguration(ProgramState& state, const std::string& commandTail);

}  // namespace jk
