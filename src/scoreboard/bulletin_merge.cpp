#include "scoreboard/bulletin_merge.h"

#include <array>
#include <string_view>

#include "console/error_handler.h"
#include "platform/file_system.h"
#include "startup/program_state.h"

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
  HostError e = state.platform.commands.run(
      program, {"/C", mergeCommandLine(bulletinPath)},
      [&screen](std::string_view bytes) { screen.printProgramOutput(bytes); });
  if (!e) return;
  raiseRunTimeError(state, RunTimeError{e.number, "running", program, e.reason});
  // Only a missing interpreter comes back here: this bulletin stays unmerged,
  // and the next hall-of-fame test must not see the flag.
  state.fileMissing = 0;
}

// The files that the built-in merge holds open, closed on every way out.
struct MergeFiles {
  FileSystem& files;
  FileHandle bulletin = -1;
  FileHandle hallOfFame = -1;

  explicit MergeFiles(FileSystem& f) : files(f) {}
  MergeFiles(const MergeFiles&) = delete;
  MergeFiles& operator=(const MergeFiles&) = delete;
  ~MergeFiles() {
    if (bulletin >= 0) (void)files.close(bulletin);
    if (hallOfFame >= 0) (void)files.close(hallOfFame);
  }
};

// Raises the failure of a host operation; true when the merge is to go on.
bool succeeded(ProgramState& state, const HostError& e, const char* operation,
               const std::string& path) {
  if (!e) return true;
  raiseRunTimeError(state, RunTimeError{e.number, operation, path, e.reason});
  // A file that vanished since the bulletin was closed: the handler's answer
  // to 53 is to go on, without this merge and without the flag.
  state.fileMissing = 0;
  return false;
}

void appendHallOfFame(ProgramState& state, const std::string& bulletinPath) {
  FileSystem& files = state.platform.files;
  MergeFiles open(files);
  if (!succeeded(state, files.openForAppending(bulletinPath, open.bulletin), "opening",
                 bulletinPath)) {
    open.bulletin = -1;
    return;
  }
  if (!succeeded(state, files.openForReading(kHallOfFameFile, open.hallOfFame), "opening",
                 kHallOfFameFile)) {
    open.hallOfFame = -1;
    return;
  }
  std::array<char, kChunk> buffer;
  for (;;) {
    std::size_t got = 0;
    if (!succeeded(state, files.read(open.hallOfFame, buffer.data(), buffer.size(), got), "reading",
                   kHallOfFameFile))
      return;
    if (got == 0) break;
    std::string_view bytes(buffer.data(), got);
    std::size_t end = bytes.find(kCtrlZ);
    if (!succeeded(state, files.write(open.bulletin, bytes.substr(0, end)), "writing",
                   bulletinPath))
      return;
    if (end != std::string_view::npos) break;  // nothing after a Ctrl-Z is text
  }
  FileHandle hallOfFame = open.hallOfFame;
  open.hallOfFame = -1;
  if (!succeeded(state, files.close(hallOfFame), "closing", kHallOfFameFile)) return;
  // The bulletin's close is checked: the host may report a full disk only now.
  FileHandle bulletin = open.bulletin;
  open.bulletin = -1;
  succeeded(state, files.close(bulletin), "closing", bulletinPath);
}

}  // namespace

std::string mergeCommandLine(const std::string& bulletinPath) {
  return "COPY " + bulletinPath + "+" + kHallOfFameFile + " " + bulletinPath;
}

std::string commandInterpreter(ProgramState& state) {
  return state.platform.environment.get("COMSPEC").value_or("");
}

void checkBulletinPath(ProgramState& state, const std::string& bulletinPath) {
  if (commandInterpreter(state).empty()) return;
  for (char c : bulletinPath) {
    if (operatorOrQuote(static_cast<unsigned char>(c))) {
      raiseRunTimeError(state, RunTimeError{64, "creating", bulletinPath,
                                            "bad file name for the command interpreter"});
      return;
    }
  }
}

void mergeBulletin(ProgramState& state, const std::string& bulletinPath) {
  std::string program = commandInterpreter(state);
  if (!program.empty())
    runInterpreter(state, program, bulletinPath);
  else
    appendHallOfFame(state, bulletinPath);
}

}  // namespace jk
