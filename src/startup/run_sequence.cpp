#include "startup/run_sequence.h"

#include <new>

#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "database/program_state.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "platform/interruption.h"
#include "records/configuration.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/scoreboard_step.h"
#include "startup/dry_run.h"

namespace jk {

namespace {

// What the run did and has to say, into its result.
void collect(const ProgramState& state, RunResult& result) {
  result.warnings = state.warnings;
  for (const std::string& warning : {unmergedWarning(state), failedMergeWarning(state)})
    if (!warning.empty()) result.warnings.push_back(warning);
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

// Memory set aside when a run starts and given back when memory runs out, so
// that the error handler and the Index's rebuild have room to end the run.
// The largest need is the new Index, which the host holds whole until it is
// put in place: under 80 KiB for a full door of 999 games, about 200 KiB
// while its buffer grows to that.
class MemoryReserve {
 public:
  MemoryReserve() : block_(new (std::nothrow) char[kSize]) {}
  ~MemoryReserve() { release(); }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;
  void release() {
    delete[] block_;
    block_ = nullptr;
  }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  // volatile: an allocation never read must still be made.
  char* volatile block_;
};

// The Game files were renumbered, so the door's Index must describe the new
// numbers before the run ends, on an error, on memory running out or on a
// signal. A signal does not stop this rebuild; a failure here leaves the old
// Index whole and is reported beside the error that ended the run.
void rebuildIndexAfterFailure(ProgramState& state, std::vector<RunTimeError>& alsoFailed) {
  InterruptionDeferred deferred;
  closeAllChannels(state);
  try {
    if (state.platform.screen.column() != 1) state.platform.screen.endLine();
    rebuildIndex(state);
  } catch (const RunTimeError& error) {
    closeAllChannels(state);
    alsoFailed.push_back(error);
  } catch (const std::bad_alloc&) {
    closeAllChannels(state);
    alsoFailed.push_back(outOfMemoryError());
  }
}

RunResult runStages(Platform& platform, const RunOptions& options) {
  MemoryReserve reserve;
  ProgramState state(platform);
  state.archiveDirectory = options.archiveDirectory;
  state.minimumAgeDays = options.minimumAgeDays;
  state.webPagePath = options.webPagePath;
  state.standingsPath = options.standingsPath;
  state.dryRun = options.dryRun;
  RunResult result;
  result.dryRun = options.dryRun;
  result.door = options.directory.empty() ? "." : options.directory;
  // The stage in progress, from changing to the door's directory (-C) on.
  RunStage stage = RunStage::kDirectory;
  try {
    try {
      try {
        // -C: the door's directory, before anything is looked for in it.
        if (!options.directory.empty()) changeDirectory(state, options.directory);
        // The door's directory as the host names it, for the log.
        PathPlace door;
        if (locatePath(state, kDoorProbe, door) && !door.directoryName.empty())
          result.door = door.directoryName;
        // Two runs at once would each delete under names the other renumbered.
        stage = RunStage::kLock;
        lockDoorDirectory(state, state.platform.clock, options.lockWaitSeconds);
        stage = RunStage::kConfiguration;
        loadConfiguration(state, state.configuration, options.commandTail);
        stage = RunStage::kCredits;
        showCredits(state);
        stage = RunStage::kScan;
        if (!scanDatabase(state)) {
          warnOfConfigurationElsewhere(state);
          endProgram(state, result);  // no games: nothing was touched
          return result;
        }
        stage = RunStage::kPurge;
        purgeAndRenumber(state);
        // From here until the Index step is done, the Game files have their
        // new numbers and the old Index no longer describes them.
        stage = RunStage::kScoreboard;
        writeScoreboards(state);
        stage = RunStage::kIndex;
        rebuildIndex(state);
        stage = RunStage::kTitle;
        showTitleScreen(state);
      } catch (const std::bad_alloc&) {
        // Memory ran out: error 7, with the reserve to handle it in.
        reserve.release();
        throw outOfMemoryError();
      } catch (const Interrupted&) {
        // A stopped run still leaves an Index that describes the Game files
        // (an Index step cut short threw its replacement away).
        if (stage == RunStage::kScoreboard || stage == RunStage::kIndex)
          rebuildIndexAfterFailure(state, result.errors);
        throw;
      }
    } catch (const RunTimeError& error) {
      // Every way a run ends early arrives here, and the stages after it do
      // not run; after the renumbering the Index is rebuilt first (but not
      // again when its own step failed).
      result.stage = stage;
      result.errors.push_back(error);
      if (stage == RunStage::kScoreboard) rebuildIndexAfterFailure(state, result.errors);
      int status = showErrorScreen(state, error);
      if (status != error.number) result.errors.push_back(RunTimeError{status, "", "", ""});
      result.exitStatus = status;
    }
    endProgram(state, result);
  } catch (const Interrupted& stop) {
    // Stopped between two operations: what is open is left to the platform,
    // which throws a replacement away; the log still gets what was done (a
    // rebuild of the Index that failed after the signal among the errors).
    result.stage = stage;
    result.signal = stop.signal;
    result.exitStatus = 128 + stop.signal;
    collect(state, result);
  }
  return result;
}

}  // namespace

RunResult run(Platform& platform, const std::string& commandTail) {
  return run(platform, RunOptions{.commandTail = commandTail});
}

RunResult run(Platform& platform, const RunOptions& options) {
  if (!options.dryRun) return runStages(platform, options);
  return dryRun(platform, [&options](Platform& dry) { return runStages(dry, options); });
}

}  // namespace jk
