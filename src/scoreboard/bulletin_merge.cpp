#include "scoreboard/bulletin_merge.h"

#include <array>
#include <new>
#include <string_view>

#include "database/program_state.h"
#include "platform/file_system.h"
#include "records/run_time_error.h"

namespace jk {

namespace {

constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kChunk = 4096;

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
    RunChange change;
    change.kind = RunChange::Kind::kCommandRun;
    change.file = program;
    change.target = "/C " + commandLine;
    state.summary.changes.push_back(change);
    return;
  }
  // A missing interpreter (53) leaves this bulletin unmerged and the run
  // going; any other failure ends it.
  if (e.kind != HostErrorKind::FileNotFound) raiseHostError(e, "running", program);
  state.unmergedBulletins.push_back(bulletinPath);
}

// A file that the built-in merge holds open, closed on every way out.
struct OpenFile {
  FileSystem& files;
  FileHandle handle = -1;

  explicit OpenFile(FileSystem& f) : files(f) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle < 0) return;
    try {
      (void)files.close(handle);
    } catch (const std::bad_alloc&) {
      files.discard(handle);  // no memory left to close it in: let go as it is
    }
  }
  HostError close() {
    FileHandle h = handle;
    handle = -1;
    return files.close(h);
  }
};

// True when a host operation of the merge was done. A file that vanished
// since the bulletin was closed (53) ends this merge quietly; any other
// failure is raised.
bool doneOrGone(const HostError& e, const char* operation, const std::string& path) {
  if (!e) return true;
  if (e.kind != HostErrorKind::FileNotFound) raiseHostError(e, operation, path);
  return false;
}

}  // namespace

// The hall-of-fame text is read whole before the bulletin grows, so that a
// bulletin configured as JUMPKING.SCR itself cannot feed its own append.
void appendHallOfFame(FileSystem& files, const std::string& bulletinPath) {
  std::string text;
  {
    OpenFile hallOfFame(files);
    HostError e = files.open(kHallOfFameFile, OpenMode::kRead, hallOfFame.handle);
    if (e) hallOfFame.handle = -1;
    if (!doneOrGone(e, "opening", kHallOfFameFile)) return;
    std::array<char, kChunk> buffer;
    for (;;) {
      std::size_t got = 0;
      if (!doneOrGone(files.read(hallOfFame.handle, buffer.data(), buffer.size(), got), "reading",
                      kHallOfFameFile))
        return;
      if (got == 0) break;
      std::string_view bytes(buffer.data(), got);
      std::size_t end = bytes.find(kCtrlZ);
      text.append(bytes.substr(0, end));
      if (end != std::string_view::npos) break;  // nothing after a Ctrl-Z is text
    }
    if (!doneOrGone(hallOfFame.close(), "closing", kHallOfFameFile)) return;
  }

  OpenFile bulletin(files);
  HostError e = files.open(bulletinPath, OpenMode::kAppend, bulletin.handle);
  if (e) bulletin.handle = -1;
  if (!doneOrGone(e, "opening", bulletinPath)) return;
  if (!text.empty() && !doneOrGone(files.write(bulletin.handle, text), "writing", bulletinPath))
    return;
  // The close is checked: the host may report a full disk only now.
  doneOrGone(bulletin.close(), "closing", bulletinPath);
}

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
    appendHallOfFame(state.platform.files, bulletinPath);
}

}  // namespace jk
