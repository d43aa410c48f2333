#include "startup/run_sequence.h"

#include "console/screens.h"
#include "database/database_scan.h"
#include "database/game_files.h"
#include "database/program_state.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/purge.h"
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

// The Game files were renumbered before the scoreboard failed, so the door's
// Index must describe the new numbers before the run ends on that error. A
// failure here leaves the old Index whole and is reported beside it.
void rebuildIndexAfterFailure(ProgramState& state, std::vector<RunTimeError>& alsoFailed) {
  closeAllChannels(state);
  state.programCounter = kIndexStep;
  if (state.platform.screen.column() != 1) state.platform.screen.endLine();
  try {
    rebuildIndex(state);
    state.summary.indexWritten = true;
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

constexpr std::size_t kBulletinLinesShown = 12;

// A file's lines without their CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void planFile(std::vector<std::string>& plan, OverlayFileSystem& overlay, const std::string& path,
              const std::string& what, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) return;
  std::vector<std::string> lines = linesOf(bytes);
  plan.push_back("  written " + what + " " + path + " (" + std::to_string(lines.size()) +
                 (lines.size() == 1 ? " line" : " lines") +
                 (lines.size() > shown ? "), beginning:" : "):"));
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) plan.push_back("    " + lines[i]);
}

// A web file is told by its size: its lines are no bulletin's.
void planWebFile(std::vector<std::string>& plan, OverlayFileSystem& overlay,
                 const std::string& path, const std::string& what) {
  std::string bytes;
  if (path.empty() || !overlay.changed(path) || !overlay.contents(path, bytes)) return;
  plan.push_back("  written " + what + " " + path + " (" + std::to_string(bytes.size()) +
                 " bytes)");
}

// What the run on the overlay did, item by item.
std::vector<std::string> dryRunPlan(const RunResult& result, const RunOptions& options,
                                    OverlayFileSystem& overlay,
                                    const OverlayCommandInterpreter& commands) {
  const RunSummary& summary = result.summary;
  std::vector<std::string> plan = {"Dry run: nothing was changed. A real run would have:"};
  if (summary.scanned && summary.gamesFound == 0)
    plan.push_back("  found no games and changed nothing");
  for (const DeletedGame& game : summary.deleted) {
    std::string players = game.playerOneName + " and " + game.playerTwoName;
    if (game.archivedAs.empty())
      plan.push_back("  deleted " + game.fileName + " (" + players + ")");
    else
      plan.push_back("  moved " + game.fileName + " (" + players + ") to " + game.archivedAs);
  }
  for (const RenamedGame& game : summary.renamed)
    plan.push_back("  renamed " + game.from + " to " + game.to);
  std::vector<std::string> shown;
  for (const std::string& bulletin : summary.bulletinsWritten) {
    bool again = false;
    for (const std::string& s : shown) again = again || s == bulletin;
    if (again) continue;
    shown.push_back(bulletin);
    planFile(plan, overlay, bulletin, "the bulletin", kBulletinLinesShown);
  }
  for (const OverlayCommandInterpreter::Call& call : commands.calls()) {
    std::string line = "  run " + call.program;
    for (const std::string& argument : call.arguments) line += " " + argument;
    plan.push_back(line);
  }
  planWebFile(plan, overlay, options.webPagePath, "the web page");
  planWebFile(plan, overlay, options.standingsPath, "the standings");
  if (summary.indexWritten)
    planFile(plan, overlay, kIndexFile, "the Index file", static_cast<std::size_t>(-1));
  if (!result.errors.empty()) {
    const RunTimeError& error = result.errors.front();
    plan.push_back("  ended with error " + std::to_string(error.number) + " " + error.operation +
                   " " + error.path + (error.reason.empty() ? "" : ": " + error.reason));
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
  OverlayCommandInterpreter commands(overlay);
  Platform dry{overlay,          platform.screen, platform.clock,
               platform.speaker, commands,        platform.environment};
  RunOptions real = options;
  real.dryRun = false;
  RunResult result = runStages(dry, real);
  result.dryRunPlan = dryRunPlan(result, options, overlay, commands);
  return result;
}

namespace {

RunResult runStages(Platform& platform, const RunOptions& options) {
  ProgramState state(platform);
  state.archiveDirectory = options.archiveDirectory;
  state.minimumAgeDays = options.minimumAgeDays;
  state.webPagePath = options.webPagePath;
  state.standingsPath = options.standingsPath;
  RunResult result;
  std::vector<RunTimeError> alsoFailed;
  try {
    state.programCounter = kStartUpStep;
    // -C: the door's directory, before anything is looked for in it.
    if (!options.directory.empty())
      if (HostError failure = state.platform.files.changeDirectory(options.directory))
        raiseRunTimeError(RunTimeError{errorNumberOf(failure.kind), "changing to",
                                       options.directory, failure.reason});
    // Two runs at once would each delete under names the other renumbered.
    lockDoorDirectory(state, options.lockWaitSeconds);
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
    state.programCounter = kScoreboardsStep;
    try {
      writeScoreboards(state);
    } catch (const RunTimeError&) {
      rebuildIndexAfterFailure(state, alsoFailed);
      throw;
    }
    state.programCounter = kIndexStep;
    rebuildIndex(state);
    state.summary.indexWritten = true;
    state.programCounter = kTitleStep;
    showTitleScreen(state);
  } catch (const RunTimeError& error) {
    // Every run-time error arrives here; the stages after it do not run.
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
