#include "startup/run_sequence.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>

#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "platform/interruption.h"
#include "platform/overlay_file_system.h"
#include "records/configuration.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/scoreboard_step.h"
#include "startup/run_report.h"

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
  MemoryReserve() = default;
  ~MemoryReserve() { release(); }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;
  void release() {
    delete[] block_;
    block_ = nullptr;
  }

 private:
  // volatile: an allocation never read must still be made.
  char* volatile block_ = new (std::nothrow) char[256 * 1024];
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
  RunResult result{.door = options.directory.empty() ? "." : options.directory,
                   .dryRun = options.dryRun};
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

// The command interpreter of a dry run: nothing is started, but the host is
// asked whether the program could be, and a program that could not gives the
// answer its start would. The bulletin merge's COPY is acted out on the
// overlay by the program's own merge.
class DryCommandInterpreter : public CommandInterpreter {
 public:
  DryCommandInterpreter(FileSystem& files, CommandInterpreter& host)
      : channels_(files), host_(host) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>&, int& exitStatus) override {
    exitStatus = 0;
    if (HostError e = host_.canStart(program)) return e;
    if (arguments.size() == 2 && arguments[1] == mergeCommandLine(host_, lastPath_)) {
      try {
        appendUpToCtrlZ(channels_, kHallOfFameFile, lastPath_);
      } catch (const RunTimeError&) {
        // A failing COPY goes unnoticed by the run, so nothing here fails it.
      }
    }
    return hostOk();
  }
  HostError canStart(const std::string& program) override { return host_.canStart(program); }
  // The merge asks for its bulletin's path in the command line's form just
  // before it runs the COPY: that is the bulletin the command may merge.
  std::string commandLinePath(const std::string& path) const override {
    lastPath_ = path;
    return host_.commandLinePath(path);
  }

 private:
  ChannelState channels_;  // over the overlay
  CommandInterpreter& host_;
  mutable std::string lastPath_;
};

constexpr std::size_t kBulletinLinesShown = 12;

// The change's line, then the file's lines as the overlay holds them after
// the run (shown: how many); a web file is told by its size alone, its lines
// being no bulletin's.
void planFile(std::vector<std::string>& plan, std::string line, OverlayFileSystem& overlay,
              const std::string& path, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) {
    plan.push_back(line);
  } else if (shown == 0) {
    plan.push_back(line + " (" + std::to_string(bytes.size()) + " bytes)");
  } else {
    // The file's lines without their CR LF.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    plan.push_back(line + " (" + std::to_string(lines.size()) +
                   (lines.size() == 1 ? " line" : " lines") +
                   (lines.size() > shown ? "), beginning:" : "):"));
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) plan.push_back("    " + lines[i]);
  }
}

std::vector<std::string> planOf(const RunChanges& changes, const std::vector<RunTimeError>& errors,
                                OverlayFileSystem& overlay) {
  std::vector<std::string> plan = {"Dry run: nothing was changed. What a real run would do:"};
  if (changes.empty()) plan.push_back("  would change nothing");
  std::vector<std::string> bulletinsShown;
  for (const RunChange& change : changes) {
    std::string line = "  " + changeLine(change, Tense::kWould);
    if (change.kind == RunChange::Kind::kIndexWritten) {
      planFile(plan, line, overlay, change.file, static_cast<std::size_t>(-1));
    } else if (change.kind == RunChange::Kind::kWebFileWritten) {
      planFile(plan, line, overlay, change.file, 0);
    } else if (change.kind == RunChange::Kind::kBulletinWritten &&
               std::ranges::find(bulletinsShown, change.file) == bulletinsShown.end()) {
      // A bulletin written twice (both paths the same) is shown once, as it
      // ends up.
      bulletinsShown.push_back(change.file);
      planFile(plan, line, overlay, change.file, kBulletinLinesShown);
    } else {
      plan.push_back(line);
    }
  }
  if (!errors.empty()) {
    const RunTimeError& error = errors.front();
    plan.push_back("  would end with error " + std::to_string(error.number) + " " +
                   error.operation + " " + error.path +
                   (error.reason.empty() ? "" : ": " + error.reason));
  }
  return plan;
}

}  // namespace

RunResult run(Platform& platform, const RunOptions& options) {
  if (!options.dryRun) return runStages(platform, options);
  // A dry run: the stages run on an overlay of the door, which keeps every
  // change in memory, and with a command interpreter that starts nothing but
  // acts the bulletin merge out on the overlay. The result holds the plan: a
  // heading, then what a real run would do, change by change in the order the
  // run made them, with the lines of each file written (the first ones of a
  // bulletin, the whole Index) as the overlay holds them, and the error the run
  // would end with.
  OverlayFileSystem overlay(platform.files);
  DryCommandInterpreter commands(overlay, platform.commands);
  Platform dry{overlay,          platform.screen, platform.clock,
               platform.speaker, commands,        platform.environment};
  RunResult result = runStages(dry, options);
  try {
    result.dryRunPlan = planOf(result.summary.changes, result.errors, overlay);
  } catch (const Interrupted& stop) {
    // The plan reads the files it shows; a signal meanwhile stops it there.
    if (result.signal == 0) {
      result.signal = stop.signal;
      result.exitStatus = 128 + stop.signal;
    }
  }
  return result;
}

}  // namespace jk
