#pragma once

#include <string>
#include <string_view>

namespace jk {

struct ProgramState;

// The names of the door's own files in its directory, without regard to
// case: JUMPKING.NDX, JUMPKING.SCR, every Game file name JUMPKING.001 to
// JUMPKING.999, and the Index's replacement.
bool isDoorFileName(std::string_view name);

// A bulletin path that leads to one of the door's own files (the Config file
// that was read, or a name above in the door's directory), by any spelling or
// link, is a bad file name: raises 64 before anything is written to it.
void refuseDoorFile(ProgramState& state, const std::string& bulletinPath);

}  // namespace jk
