#include "startup/run_sequence.h"

#include <new>

#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "database/program_state.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
#include "platform/code_page_437.h"
#include "platform/interruption.h"
#include "platform/overlay_file_system.h"
#include "records/configuration.h"
#include "records/files.h"
#include "scoreboard/bulletin_merge.h"
#include "scoreboard/scoreboard_step.h"

namespace jk {

namespace {

// Ending the program closes whatever is still open and shows what is left.
void endProgram(ProgramState& state, RunResult& result) {
  closeAllChannels(state);
  state.platform.screen.finish();
  std::string unmerged = unmergedWarning(state);
  if (!unmerged.empty()) state.warnings.push_back(unmerged);
  std::string failed = failedMergeWarning(state);
  if (!failed.empty()) state.warnings.push_back(failed);
  result.warnings = state.warnings;
  result.summary = state.summary;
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

// The run-time error of memory running out (std::bad_alloc); its texts fit
// the strings' own room, so that making it allocates nothing.
RunTimeError outOfMemory() {
  return RunTimeError{kOutOfMemory, "", "", "out of memory"};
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

// Where the door's Index stands against the Game files.
enum class IndexState {
  kUntouched,  // the Game files have their old numbers (or the renumbering stopped half-way)
  kOwed,       // renumbered: the old Index no longer describes them
  kWriting,    // the Index step is writing the new one
  kWritten,
};

// The Game files were renumbered, so the door's Index must describe the new
// numbers before the run ends, on an error, on memory running out or on a
// signal. A signal does not stop this rebuild; a failure here leaves the old
// Index whole and is reported beside the error that ended the run.
void rebuildIndexAfterFailure(ProgramState& state, std::vector<RunTimeError>& alsoFailed) {
  InterruptionDeferred deferred;
  closeAllChannels(state);
  state.programCounter = kIndexStep;
  try {
    if (state.platform.screen.column() != 1) state.platform.screen.endLine();
    rebuildIndex(state);
    state.summary.indexWritten = true;
  } catch (const RunTimeError& error) {
    closeAllChannels(state);
    alsoFailed.push_back(error);
  } catch (const std::bad_alloc&) {
    closeAllChannels(state);
    alsoFailed.push_back(outOfMemory());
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

constexpr std::size_t kBulletinLinesShown = 12;

// A file's lines without their CR LF, each shown as the PC shows it.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(toUtf8(std::string_view(bytes).substr(at, end - at)));
    at = end + 2;
  }
  return lines;
}

void planFile(std::string& plan, OverlayFileSystem& overlay, const std::string& path,
              const std::string& what, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) return;
  std::vector<std::string> lines = linesOf(bytes);
  plan += "  written " + what + " " + toUtf8(path) + " (" + std::to_string(lines.size()) +
          (lines.size() == 1 ? " line" : " lines") +
          (lines.size() > shown ? "), beginning:\n" : "):\n");
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) plan += "    " + lines[i] + "\n";
}

// What the run on the overlay did, item by item.
std::string dryRunPlan(const RunResult& result, OverlayFileSystem& overlay,
                       const OverlayCommandInterpreter& commands) {
  const RunSummary& summary = result.summary;
  std::string plan = "Dry run: nothing was changed. A real run would have:\n";
  if (summary.scanned && summary.gamesFound == 0) plan += "  found no games and changed nothing\n";
  for (const DeletedGame& game : summary.deleted) {
    std::string players = toUtf8(game.playerOneName) + " and " + toUtf8(game.playerTwoName);
    if (game.archivedAs.empty())
      plan += "  deleted " + toUtf8(game.fileName) + " (" + players + ")\n";
    else
      plan += "  moved " + toUtf8(game.fileName) + " (" + players + ") to " +
              toUtf8(game.archivedAs) + "\n";
  }
  for (const RenamedGame& game : summary.renamed)
    plan += "  renamed " + toUtf8(game.from) + " to " + toUtf8(game.to) + "\n";
  std::vector<std::string> shown;
  for (const std::string& bulletin : summary.bulletinsWritten) {
    bool again = false;
    for (const std::string& s : shown) again = again || s == bulletin;
    if (again) continue;
    shown.push_back(bulletin);
    planFile(plan, overlay, bulletin, "the bulletin", kBulletinLinesShown);
  }
  for (const OverlayCommandInterpreter::Call& call : commands.calls()) {
    std::string line = "  run ";
    line += toUtf8(call.program);
    for (const std::string& argument : call.arguments) {
      line += ' ';
      line += toUtf8(argument);
    }
    plan += line + "\n";
  }
  if (summary.indexWritten)
    planFile(plan, overlay, kIndexFile, "the Index file", static_cast<std::size_t>(-1));
  if (!result.errors.empty()) {
    const RunTimeError& error = result.errors.front();
    plan += "  ended with error " + std::to_string(error.number) + " " + error.operation + " " +
            toUtf8(error.path) + (error.reason.empty() ? "" : ": " + error.reason) + "\n";
  }
  return plan;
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
  OverlayCommandInterpreter commands(overlay, platform.commands);
  Platform dry{overlay,          platform.screen, platform.clock,
               platform.speaker, commands,        platform.environment};
  RunOptions real = options;
  real.dryRun = false;
  RunResult result = runStages(dry, real);
  result.dryRunPlan = dryRunPlan(result, overlay, commands);
  return result;
}

namespace {

RunResult runStages(Platform& platform, const RunOptions& options) {
  MemoryReserve reserve;
  ProgramState state(platform);
  state.archiveDirectory = options.archiveDirectory;
  RunResult result;
  IndexState index = IndexState::kUntouched;
  try {
    try {
      state.programCounter = kStartUpStep;
      // -C: the door's directory, before anything is looked for in it.
      if (!options.directory.empty())
        if (HostError failure = state.platform.files.changeDirectory(options.directory))
          raiseRunTimeError(RunTimeError{errorNumberOf(failure.kind), "changing to",
                                         options.directory, failure.reason});
      // Two runs at once would each delete under names the other renumbered.
      lockDoorDirectory(state);
      state.programCounter = kConfigurationStep;
      loadConfiguration(state, state.configuration, options.commandTail);
      state.programCounter = kCreditsStep;
      showCredits(state);
      state.programCounter = kScanStep;
      if (!scanDatabase(state)) {
        warnOfConfigurationElsewhere(state);
        endProgram(state, result);  // no games: nothing was touched
        return result;
      }
      state.programCounter = kPurgeStep;
      if (!state.archiveDirectory.empty()) checkArchiveDirectory(state);
      purgeAndRenumber(state);
      index = IndexState::kOwed;
      state.programCounter = kScoreboardsStep;
      writeScoreboards(state);
      state.programCounter = kIndexStep;
      index = IndexState::kWriting;
      rebuildIndex(state);
      index = IndexState::kWritten;
      state.summary.indexWritten = true;
      state.programCounter = kTitleStep;
      showTitleScreen(state);
    } catch (const std::bad_alloc&) {
      // Memory ran out: error 7, with the reserve to handle it in.
      reserve.release();
      throw outOfMemory();
    } catch (const Interrupted&) {
      // A stopped run still leaves an Index that describes the Game files
      // (an Index step cut short threw its replacement away).
      if (index == IndexState::kOwed || index == IndexState::kWriting) {
        std::vector<RunTimeError> alsoFailed;
        rebuildIndexAfterFailure(state, alsoFailed);
      }
      throw;
    }
  } catch (const RunTimeError& error) {
    // Every way a run ends early arrives here, and the stages after it do
    // not run; after the renumbering the Index is rebuilt first (but not
    // again when its own step failed).
    std::vector<RunTimeError> alsoFailed;
    if (index == IndexState::kOwed) rebuildIndexAfterFailure(state, alsoFailed);
    result.errors.push_back(error);
    result.errors.insert(result.errors.end(), alsoFailed.begin(), alsoFailed.end());
    int status = showErrorScreen(state, error);
    if (status != error.number) result.errors.push_back(RunTimeError{status, "", "", ""});
    result.exitStatus = status;
  }
  endProgram(state, result);
  return result;
}

}  // namespace

}  // namespace jk
