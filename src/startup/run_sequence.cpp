#include "startup/run_sequence.h"

#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "database/program_state.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "platform/interruption.h"
#include "platform/overlay_file_system.h"
#include "records/configuration.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/scoreboard_step.h"
#include "startup/change_list.h"

namespace jk {

namespace {

// What the run did and has to say, into its result.
void collect(const ProgramState& state, RunResult& result) {
  result.warnings = state.warnings;
  std::string unmerged = unmergedWarning(state);
  if (!unmerged.empty()) result.warnings.push_back(unmerged);
  result.summary = state.summary;
}

// Ending the program closes whatever is still open and shows what is left.
void endProgram(ProgramState& state, RunResult& result) {
  closeAllChannels(state);
  state.platform.screen.finish();
  collect(state, result);
}

// A name in the door's directory that is no door file and that the program
// never follows as a link (on Windows the lock's own file): where it is, is
// the door, even when the Index is a link into another directory.
constexpr const char* kDoorProbe = ".jksysop.lock";

// The door's directory as the host names it, for the log.
std::string doorDirectory(ProgramState& state, const std::string& otherwise) {
  PathPlace place;
  if (locatePath(state, kDoorProbe, place) && !place.directoryName.empty())
    return place.directoryName;
  return otherwise;
}

// No game and no Index here, but a Config file elsewhere: the run was most
// likely started outside the door's directory.
void warnOfConfigurationElsewhere(ProgramState& state) {
  PathPlace index;
  const PathPlace& configuration = state.configuration.place;
  if (!locatePath(state, kIndexFile, index) || index.exists || !configuration.directory.known ||
      configuration.directory.sameFile(index.directory))
    return;
  state.warnings.push_back("warning: no Game file and no Index file in " + index.directoryName +
                           ", but the Config file is in " + configuration.directoryName +
                           ": run in the door's directory (jksysop -C " +
                           configuration.directoryName + ")");
}

void noteIndexWritten(ProgramState& state) {
  RunChange change;
  change.kind = RunChange::Kind::kIndexWritten;
  change.file = kIndexFile;
  state.summary.changes.push_back(change);
}

// The Game files were renumbered before the scoreboard failed, so the door's
// Index must describe the new numbers before the run ends on that error. A
// failure here leaves the old Index whole and is reported beside it.
void rebuildIndexAfterFailure(ProgramState& state, std::vector<RunTimeError>& alsoFailed) {
  closeAllChannels(state);
  state.programCounter = kIndexStep;
  if (state.platform.screen.column() != 1) state.platform.screen.endLine();
  try {
    rebuildIndex(state);
    noteIndexWritten(state);
  } catch (const RunTimeError& error) {
    closeAllChannels(state);
    alsoFailed.push_back(error);
  }
}

// The archive must be there before the first game is moved into it.
void checkArchiveDirectory(ProgramState& state) {
  const std::string& directory = state.archiveDirectory;
  char last = directory.back();
  std::string probe =
      directory + (last == '/' || last == '\\' || last == ':' ? "" : "/") + kIndexFile;
  PathPlace place;
  if (HostError e = state.platform.files.locatePath(probe, place))
    raiseRunTimeError(
        RunTimeError{e.kind == HostErrorKind::FileNotFound ? kPathNotFound : errorNumberOf(e.kind),
                     "opening", directory, e.reason});
}

RunResult runStages(Platform& platform, const RunOptions& options);

}  // namespace

RunResult run(Platform& platform, const std::string& commandTail) {
  RunOptions options;
  options.commandTail = commandTail;
  return run(platform, options);
}

RunResult run(Platform& platform, const RunOptions& options) {
  if (!options.dryRun) return runStages(platform, options);
  // Every change goes to the overlay, which the run sees as the disk.
  OverlayFileSystem overlay(platform.files);
  OverlayCommandInterpreter commands(overlay);
  Platform dry{overlay,          platform.screen, platform.clock,
               platform.speaker, commands,        platform.environment};
  RunResult result = runStages(dry, options);
  try {
    result.dryRunPlan = dryRunPlan(result.summary.changes, result.errors, overlay);
  } catch (const Interrupted& stop) {
    // The plan reads the files it shows; a signal meanwhile stops it there.
    if (result.signal == 0) {
      result.signal = stop.signal;
      result.exitStatus = 128 + stop.signal;
    }
  }
  return result;
}

namespace {

RunResult runStages(Platform& platform, const RunOptions& options) {
  ProgramState state(platform);
  state.archiveDirectory = options.archiveDirectory;
  state.minimumAgeDays = options.minimumAgeDays;
  state.webPagePath = options.webPagePath;
  state.standingsPath = options.standingsPath;
  state.dryRun = options.dryRun;
  RunResult result;
  result.dryRun = options.dryRun;
  result.door = options.directory.empty() ? "." : options.directory;
  RunStage stage = RunStage::kDirectory;
  auto enter = [&state, &stage](int counter, RunStage next) {
    state.programCounter = counter;
    stage = next;
  };
  std::vector<RunTimeError> alsoFailed;
  try {
    try {
      enter(kStartUpStep, RunStage::kDirectory);
      // -C: the door's directory, before anything is looked for in it.
      if (!options.directory.empty())
        if (HostError failure = state.platform.files.changeDirectory(options.directory))
          raiseRunTimeError(RunTimeError{errorNumberOf(failure.kind), "changing to",
                                         options.directory, failure.reason});
      result.door = doorDirectory(state, result.door);
      // Two runs at once would each delete under names the other renumbered.
      enter(kStartUpStep, RunStage::kLock);
      lockDoorDirectory(state, options.lockWaitSeconds);
      enter(kConfigurationStep, RunStage::kConfiguration);
      loadConfiguration(state, state.configuration, options.commandTail);
      enter(kCreditsStep, RunStage::kCredits);
      showCredits(state);
      enter(kScanStep, RunStage::kScan);
      if (!scanDatabase(state)) {
        warnOfConfigurationElsewhere(state);
        endProgram(state, result);  // no games: nothing was touched
        return result;
      }
      enter(kPurgeStep, RunStage::kPurge);
      if (!state.archiveDirectory.empty()) checkArchiveDirectory(state);
      purgeAndRenumber(state);
      enter(kScoreboardsStep, RunStage::kScoreboard);
      try {
        writeScoreboards(state);
      } catch (const RunTimeError&) {
        rebuildIndexAfterFailure(state, alsoFailed);
        throw;
      }
      enter(kIndexStep, RunStage::kIndex);
      rebuildIndex(state);
      noteIndexWritten(state);
      enter(kTitleStep, RunStage::kTitle);
      showTitleScreen(state);
    } catch (const RunTimeError& error) {
      // Every run-time error arrives here; the stages after it do not run.
      result.stage = stage;
      result.errors.push_back(error);
      result.errors.insert(result.errors.end(), alsoFailed.begin(), alsoFailed.end());
      int status = showErrorScreen(state, error);
      if (status != error.number) result.errors.push_back(RunTimeError{status, "", "", ""});
      result.exitStatus = status;
    }
    endProgram(state, result);
  } catch (const Interrupted& stop) {
    // Stopped between two operations: what is open is left to the platform,
    // which throws a replacement away; the log still gets what was done.
    if (result.errors.empty()) result.stage = stage;
    result.signal = stop.signal;
    result.exitStatus = 128 + stop.signal;
    collect(state, result);
  }
  return result;
}

}  // namespace

}  // namespace jk
