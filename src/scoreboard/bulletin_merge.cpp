/*
 * Appends the door's hall-of-fame text to a closed bulletin, either with a COPY command run
 * through the interpreter that COMSPEC names or, when there is none, by copying the text itself.
 * Results that do not end the run go into lists in ProgramState, and the two warning functions
 * later turn those lists into sentences. The path check stands apart from the merge, which does
 * not repeat it, so a caller has to make it first, before it creates the bulletin.
 */
#include "scoreboard/bulletin_merge.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "database/program_state.h"
#include "records/files.h"
#include "records/run_time_error.h"

namespace jk {

namespace {

// The command interpreter named by COMSPEC, or empty when the program is to
// append the hall-of-fame text itself.
std::string commandInterpreter(const ProgramState& state) {
  // An unset COMSPEC and one set to nothing look the same to callers, which test only for an empty
  // string.
  return state.platform.environment.get("COMSPEC").value_or("");
}

// "A", "A and B", "A, B and C".
std::string listOf(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

}  // namespace

std::string mergeCommandLine(const CommandInterpreter& commands, const std::string& bulletinPath) {
  const std::string path = commands.commandLinePath(bulletinPath);
  // The bulletin is both the first source and the destination, so COPY joins the second file to
  // its end.
  return "COPY " + path + "+" + kHallOfFameFile + " " + path;
}

void checkBulletinPath(ProgramState& state, const std::string& bulletinPath) {
  // The parameter is unsigned so that bytes from 128 up, such as accented letters in a name, do
  // not turn negative and fall under the test for control characters.
  auto operatorOrQuote = [](unsigned char c) {
    return std::string_view("<>|&^\"%").find(static_cast<char>(c)) != std::string_view::npos ||
           c < 32 || c == 127;
  };
  if (!commandInterpreter(state).empty() && std::ranges::any_of(bulletinPath, operatorOrQuote))
    raiseRunTimeError(RunTimeError{kBadFileName, "creating", bulletinPath,
                                   "bad file name for the command interpreter"});
}

std::string unmergedWarning(const ProgramState& state) {
  if (state.unmergedBulletins.empty()) return {};
  return "warning: the command interpreter " + commandInterpreter(state) +
         " (COMSPEC) could not be started; the hall of fame was not merged into " +
         listOf(state.unmergedBulletins);
}

std::string failedMergeWarning(const ProgramState& state) {
  const std::vector<FailedMerge>& merges = state.failedMerges;
  if (merges.empty()) return {};
  const int firstStatus = merges[0].exitStatus;
  // Two merges that both ended with 1 share one "exit status 1"; with 1 and 2 the sentence says "a
  // failure" and each name carries its own status.
  const bool sameStatus = std::ranges::all_of(
      merges, [firstStatus](const FailedMerge& merge) { return merge.exitStatus == firstStatus; });
  std::vector<std::string> names;
  for (const FailedMerge& merge : merges) {
    names.push_back(merge.bulletinPath);
    if (!sameStatus) names.back() += " (exit status " + std::to_string(merge.exitStatus) + ")";
  }
  return "warning: the command interpreter " + commandInterpreter(state) +
         " (COMSPEC) ended with " +
         (sameStatus ? "exit status " + std::to_string(firstStatus) : "a failure") +
         " merging the hall of fame into " + listOf(names) +
         (merges.size() == 1 ? ": that bulletin may lack it" : ": those bulletins may lack it");
}

void mergeBulletin(ProgramState& state, const std::string& bulletinPath) {
  const std::string program = commandInterpreter(state);
  if (program.empty()) {
    appendUpToCtrlZ(state, kHallOfFameFile, bulletinPath);
    return;
  }
  const std::string commandLine = mergeCommandLine(state.platform.commands, bulletinPath);
  int exitStatus = 0;
  HostError e = state.platform.commands.run(
      program, {"/C", commandLine},
      [&state](std::string_view bytes) { state.platform.screen.printProgramOutput(bytes); },
      exitStatus);
  // No host error means only that the interpreter ran; the COPY's own result is in exitStatus. The
  // run is therefore noted among the changes even when that status is not zero.
  if (!e) {
    // The run does not depend on the COPY's success; the sysop hears of it.
    if (exitStatus != 0) state.failedMerges.push_back(FailedMerge{bulletinPath, exitStatus});
    state.summary.changes.push_back(
        {.kind = RunChange::Kind::kCommandRun, .file = program, .target = "/C " + commandLine});
    return;
  }
  // A missing interpreter (53) leaves this bulletin unmerged and the run
  // going; any other failure ends it.
  if (e.kind != HostErrorKind::FileNotFound) raiseHostError(e, "running", program);
  state.unmergedBulletins.push_back(bulletinPath);
}

}  // namespace jk
