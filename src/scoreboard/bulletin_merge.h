#pragma once

#include <string>

#include "platform/platform.h"

namespace jk {

struct ProgramState;

constexpr const char* kHallOfFameFile = "JUMPKING.SCR";

// "COPY " + path + "+JUMPKING.SCR " + path: the command that appends the
// door's hall-of-fame text to a bulletin, the path in the form the host's
// command interpreter reads it (as it is, on POSIX).
std::string mergeCommandLine(const CommandInterpreter& commands, const std::string& bulletinPath);

// A path that a command interpreter would read as an operator or a quote
// cannot be handed to it; raises 64 for such a bulletin path while an
// external interpreter does the merge.
void checkBulletinPath(ProgramState& state, const std::string& bulletinPath);

// Appends JUMPKING.SCR to the closed bulletin: through the command interpreter
// when one is set, otherwise by appendUpToCtrlZ (so that a bulletin configured
// as JUMPKING.SCR itself cannot feed its own append). An interpreter that
// cannot be found (53) leaves the bulletin unmerged, noted for the sysop's
// warning; every other failure ends the run.
void mergeBulletin(ProgramState& state, const std::string& bulletinPath);

// The warning for the sysop when bulletins were left unmerged because the
// command interpreter could not be started; empty when none was.
std::string unmergedWarning(const ProgramState& state);

// The warning for the sysop when the command interpreter ended with a
// non-zero exit status for a merge (the hall of fame may be missing from that
// bulletin); empty when none did.
std::string failedMergeWarning(const ProgramState& state);

}  // namespace jk
