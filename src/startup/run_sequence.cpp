#include "startup/run_sequence.h"

#include "console/screens.h"
#include "database/database_scan.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "records/files.h"
#include "scoreboard/scoreboard_step.h"
#include "startup/configuration.h"
#include "startup/program_state.h"

namespace jk {

namespace {

// The steps of the run, for locating an error.
enum Step {
  kStartUp = 2,
  kConfiguration = 3,
  kCredits = 4,
  kScan = 5,
  kPurge = 7,
  kScoreboards = 8,
  kIndex = 9,
  kTitle = 10,
};

// Ending the program closes whatever is still open and shows what is left.
void endProgram(ProgramState& state) {
  closeAllChannels(state);
  state.platform.screen.finish();
}

}  // namespace

RunResult run(Platform& platform, const std::string& commandTail) {
  RunOptions options;
  options.commandTail = commandTail;
  return run(platform, options);
}

RunResult run(Platform& platform, const RunOptions& options) {
  ProgramState state(platform);
  RunResult result;
  try {
    state.programCounter = kStartUp;
    state.esc = std::string(1, '\x1b');
    state.versionText = kVersionText;
    state.programCounter = kConfiguration;
    loadConfiguration(state, options.commandTail);
    state.programCounter = kCredits;
    showCredits(state);
    state.programCounter = kScan;
    if (!scanDatabase(state)) {
      endProgram(state);  // no games: nothing was touched
      return result;
    }
    state.programCounter = kPurge;
    purgeAndRenumber(state);
    state.programCounter = kScoreboards;
    writeScoreboards(state);
    state.programCounter = kIndex;
    rebuildIndex(state);
    state.programCounter = kTitle;
    showTitleScreen(state);
  } catch (const RunTimeError& error) {
    // Every error other than 53 arrives here; the stages after it do not run.
    result.errors.push_back(error);
    int status = showErrorScreen(state, error);
    if (status != error.number) result.errors.push_back(RunTimeError{status, "", "", ""});
    result.exitStatus = status;
  }
  endProgram(state);
  return result;
}

}  // namespace jk
