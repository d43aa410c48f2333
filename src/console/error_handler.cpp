#include "console/error_handler.h"

#include "console/console_output.h"
#include "console/screens.h"
#include "records/files.h"
#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// Steps of the error path, for the report of an error that strikes there.
constexpr int kErrorScreenStep = 11;
constexpr int kTitleAfterErrorStep = 12;

// An error while the handler is active is not handled again: one line, and
// the program ends.
int endAtOnce(ProgramState& state, const RunTimeError& error) {
  consoleEndLine(state);
  consoleColour(state, 7);
  consoleText(state, "Error" + printForm(static_cast<float>(error.number)) +
                         " at pgm-ctr:" + printForm(static_cast<float>(state.programCounter)));
  consoleEndLine(state);
  closeAllChannels(state);
  return error.number;
}

}  // namespace

void raiseRunTimeError(ProgramState& state, RunTimeError error) {
  if (error.number == kFileNotFound && !state.errorHandlerActive) {
    state.fileMissing = 1;
    return;  // the stage goes on at its next step
  }
  throw error;
}

const char* errorHint(int number) {
  switch (number) {
    case 25:
      return "Translation:  Device Fault!";
    case 27:
      return "Is Your Printer out ot Paper?";
    case 57:
      return "Serious Hardware Problem has occurred!";
    case 61:
      return "Your Disk is Full!";
    case 64:
      return "Enter the correct name for your .CFG file!";
    case 70:
      return "Write-Protect tab is on your disk!";
    case 71:
      return "Is your Drive door open?";
    case 72:
      return "Computer says your disk if faulty..";
    default:
      return "";
  }
}

int showErrorScreen(ProgramState& state, const RunTimeError& error) {
  state.errorHandlerActive = true;
  try {
    state.programCounter = kErrorScreenStep;
    state.platform.speaker.beep();
    consoleClear(state);  // in the colour the failing stage left
    consoleLocate(state, 1, 1);
    consoleText(state, "Oops!  Error " + printForm(static_cast<float>(error.number)) + "Occurred!");
    consoleEndLine(state);
    consoleLocate(state, 2, 1);
    consoleText(state, "Please Fix! Sysrun message: (if any)");
    consoleEndLine(state);
    if (*errorHint(error.number) != '\0') {
      consoleLocate(state, 3, 1);
      consoleText(state, errorHint(error.number));
      consoleEndLine(state);
    }
    consolePause(state, kErrorPauseTicks);
    state.programCounter = kTitleAfterErrorStep;
    showTitleScreen(state);
  } catch (const RunTimeError& nested) {
    return endAtOnce(state, nested);
  }
  return error.number;
}

std::string errorReport(const RunTimeError& error) {
  std::string line = "jksysop: error " + std::to_string(error.number);
  if (!error.operation.empty()) line += " " + error.operation;
  if (!error.path.empty()) line += " " + error.path;
  if (!error.reason.empty()) line += ": " + error.reason;
  return line;
}

}  // namespace jk
