#include "scoreboard/bulletin_merge.h"

#include <string_view>

#include "database/program_state.h"
#include "records/files.h"
#include "records/run_time_error.h"

namespace jk {

namespace {

bool operatorOrQuote(unsigned char c) {
  switch (c) {
    case '<':
    case '>':
    case '|':
    case '&':
    case '^':
    case '"':
    case '%':
      return true;
    default:
      return c < 32 || c == 127;
  }
}

void runInterpreter(ProgramState& state, const std::string& program,
                    const std::string& bulletinPath) {
  Screen& screen = state.platform.screen;
  CommandInterpreter& commands = state.platform.commands;
  const std::string commandLine = mergeCommandLine(commands, bulletinPath);
  int exitStatus = 0;
  HostError e = commands.run(
      program, {"/C", commandLine},
      [&screen](std::string_view bytes) { screen.printProgramOutput(bytes); }, exitStatus);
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

}  // namespace

std::string mergeCommandLine(const CommandInterpreter& commands, const std::string& bulletinPath) {
  const std::string path = commands.commandLinePath(bulletinPath);
  return "COPY " + path + "+" + kHallOfFameFile + " " + path;
}

std::string commandInterpreter(ProgramState& state) {
  return state.platform.environment.get("COMSPEC").value_or("");
}

void checkBulletinPath(ProgramState& state, const std::string& bulletinPath) {
  if (commandInterpreter(state).empty()) return;
  for (char c : bulletinPath) {
    if (operatorOrQuote(static_cast<unsigned char>(c))) {
      raiseRunTimeError(RunTimeError{kBadFileName, "creating", bulletinPath,
                                     "bad file name for the command interpreter"});
      return;
    }
  }
}

std::string unmergedWarning(const ProgramState& state) {
  const std::vector<std::string>& paths = state.unmergedBulletins;
  if (paths.empty()) return {};
  std::string names = paths[0];
  for (std::size_t i = 1; i < paths.size(); ++i)
    names += (i + 1 == paths.size() ? " and " : ", ") + paths[i];
  return "warning: the command interpreter " +
         state.platform.environment.get("COMSPEC").value_or("") +
         " (COMSPEC) could not be started; the hall of fame was not merged into " + names;
}

std::string failedMergeWarning(const ProgramState& state) {
  const std::vector<FailedMerge>& merges = state.failedMerges;
  if (merges.empty()) return {};
  bool sameStatus = true;
  for (const FailedMerge& merge : merges)
    sameStatus = sameStatus && merge.exitStatus == merges[0].exitStatus;
  std::string names;
  for (std::size_t i = 0; i < merges.size(); ++i) {
    if (i > 0) names += i + 1 == merges.size() ? " and " : ", ";
    names += merges[i].bulletinPath;
    if (!sameStatus) names += " (exit status " + std::to_string(merges[i].exitStatus) + ")";
  }
  return "warning: the command interpreter " +
         state.platform.environment.get("COMSPEC").value_or("") + " (COMSPEC) ended with " +
         (sameStatus ? "exit status " + std::to_string(merges[0].exitStatus) : "a failure") +
         " merging the hall of fame into " + names +
         (merges.size() == 1 ? ": that bulletin may lack it" : ": those bulletins may lack it");
}

void mergeBulletin(ProgramState& state, const std::string& bulletinPath) {
  std::string program = commandInterpreter(state);
  if (!program.empty())
    runInterpreter(state, program, bulletinPath);
  else
    appendUpToCtrlZ(state, kHallOfFameFile, bulletinPath);
}

}  // namespace jk
