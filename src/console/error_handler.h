#pragma once

#include <string>

namespace jk {

struct ProgramState;

// A numbered run-time error, with what the sysop's mail line needs to say
// where it struck.
struct RunTimeError {
  int number = 0;
  std::string operation;  // "opening", "reading", "writing", ...
  std::string path;
  std::string reason;  // the host's own words, or the rule that was broken
};

constexpr int kFileNotFound = 53;

// Enters the one error handler. Error 53 sets the file-missing flag and returns,
// so that the stage goes on at its next step; every other number unwinds (it is
// thrown) to the run sequence, which shows the error screen.
void raiseRunTimeError(ProgramState& state, RunTimeError error);

// The error screen: beep, the error lines and hint, the five-second pause, then
// the title screen. Returns the exit status. An error while this is in
// progress ends the program at once with its one-line report.
int showErrorScreen(ProgramState& state, const RunTimeError& error);

// The hint shown on row 3 for an error number, or empty.
const char* errorHint(int number);

// The line for the sysop's mail on standard error:
// "jksysop: error 61 writing BLT5.ANS: No space left on device".
std::string errorReport(const RunTimeError& error);

}  // namespace jk
