#include "startup/run_sequence.h"

#include "console/console_output.h"
#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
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
void endProgram(ProgramState& state, RunResult& result) {
  closeAllChannels(state);
  state.platform.screen.finish();
  std::string unmerged = unmergedWarning(state);
  if (!unmerged.empty()) state.warnings.push_back(unmerged);
  result.warnings = state.warnings;
  result.summary = state.summary;
}

// No game and no Index here, but a Config file elsewhere: the run was most
// likely started outside the door's directory.
void warnOfConfigurationElsewhere(ProgramState& state) {
  PathPlace index;
  const PathPlace& configuration = state.configurationPlace;
  if (!locatePath(state, kIndexFile, index) || index.exists || !configuration.directory.known ||
      configuration.directory.sameFile(index.directory))
    return;
  state.warnings.push_back("warning: no Game file and no Index file in " + index.directoryName +
                           ", but the Config file is in " + configuration.directoryName +
                           ": run in the door's directory (jksysop -C " +
                           configuration.directoryName + ")");
}

// The Game files were renumbered before the scoreboard failed, so the door's
// Index must describe the new numbers before the run ends on that error. A
// failure here leaves the old Index whole and is reported beside it.
void rebuildIndexAfterFailure(ProgramState& state, std::vector<RunTimeError>& alsoFailed) {
  closeAllChannels(state);
  state.programCounter = kIndex;
  if (state.platform.screen.column() != 1) consoleEndLine(state);
  try {
    rebuildIndex(state);
    state.summary.indexWritten = true;
  } catch (const RunTimeError& error) {
    closeAllChannels(state);
    alsoFailed.push_back(error);
  }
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
  std::vector<RunTimeError> alsoFailed;
  try {
    state.programCounter = kStartUp;
    state.esc = std::string(1, '\x1b');
    state.versionText = kVersionText;
    // Two runs at once would each delete under names the other renumbered.
    lockDoorDirectory(state);
    state.programCounter = kConfiguration;
    loadConfiguration(state, options.commandTail);
    state.programCounter = kCredits;
    showCredits(state);
    state.programCounter = kScan;
    if (!scanDatabase(state)) {
      warnOfConfigurationElsewhere(state);
      endProgram(state, result);  // no games: nothing was touched
      return result;
    }
    state.programCounter = kPurge;
    purgeAndRenumber(state);
    state.programCounter = kScoreboards;
    try {
      writeScoreboards(state);
    } catch (const RunTimeError&) {
      rebuildIndexAfterFailure(state, alsoFailed);
      throw;
    }
    state.programCounter = kIndex;
    rebuildIndex(state);
    state.summary.indexWritten = true;
    state.programCounter = kTitle;
    showTitleScreen(state);
  } catch (const RunTimeError& error) {
    // Every error other than 53 arrives here; the stages after it do not run.
    result.errors.push_back(error);
    result.errors.insert(result.errors.end(), alsoFailed.begin(), alsoFailed.end());
    int status = showErrorScreen(state, error);
    if (status != error.number) result.errors.push_back(RunTimeError{status, "", "", ""});
    result.exitStatus = status;
  }
  endProgram(state, result);
  return result;
}

}  // namespace jk
