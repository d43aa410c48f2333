#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/code_page_437.h"
#include "platform/host_platform.h"
#include "platform/interruption.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_services.h"

namespace jk {

namespace {

// The process environment as the host hands it over.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override {
    if (const char* value = std::getenv(name.c_str())) return value;
    return std::nullopt;
  }
};

// The terminal's bell stands in for the PC speaker; a transcript gets none.
class PosixSpeaker : public Speaker {
 public:
  explicit PosixSpeaker(bool terminal) : terminal_(terminal) {}
  // Not waited for, and a console that cannot take it does not matter.
  void beep() override {
    if (terminal_) (void)writeWhole(STDOUT_FILENO, "\a");
  }

 private:
  bool terminal_;
};

// What standard output is: a terminal of a known type, and its window's size.
ConsoleFacts consoleFacts(const Environment& environment) {
  ConsoleFacts facts;
  facts.terminal = ::isatty(STDOUT_FILENO) != 0;
  if (!facts.terminal) return facts;
  auto term = environment.get("TERM");
  facts.typeName = term.value_or("");
  facts.typeKnown = terminalTypeKnown(
      term,
      {environment.get("TERMINFO"), environment.get("TERMINFO_DIRS"), environment.get("HOME")},
      [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
      });
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    facts.columns = size.ws_col;
    facts.rows = size.ws_row;
  }
  return facts;
}

// NO_COLOR asks for no colours when it is set and not empty (no-color.org).
bool colourWanted(const Environment& environment) {
  auto noColour = environment.get("NO_COLOR");
  return !noColour || noColour->empty();
}

// Text that is UTF-8 already (the transcript's glyphs) to standard output.
HostError writeToOutput(std::string_view text) {
  return writeWhole(STDOUT_FILENO, text) ? hostOk() : hostErrorOf(errno);
}

// The one way a line of the program's text reaches standard output or error.
bool writeLine(int fd, std::string_view line) {
  return writeWhole(fd, toUtf8(line) + '\n');
}

extern "C" void onInterruption(int signal) {
  noteInterruption(signal);
}

// Without SA_RESTART, so that a pause wakes at once; every other call the
// host makes resumes after EINTR. A signal ignored by whoever started the run
// (nohup, a background job) stays ignored.
void catchInterruptions() {
  struct sigaction action {};
  action.sa_handler = onInterruption;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

HostPlatform::Parts HostPlatform::hostParts(bool quiet) {
  // A console that went away must not end the maintenance half-way, nor a
  // file that reached the size limit (ulimit -f): the write fails instead
  // (EPIPE, EFBIG) and takes the way of any failed write.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  catchInterruptions();
  Parts parts;
  parts.environment = std::make_unique<PosixEnvironment>();
  const Environment& environment = *parts.environment;
  if (!quiet) parts.console = decideConsole(consoleFacts(environment));
  // Pauses and the beep are for someone watching the screens.
  bool watched = parts.console.drawsScreens;
  if (watched)
    parts.drawing = std::make_unique<TerminalOutput>(STDOUT_FILENO, colourWanted(environment));
  parts.files = std::make_unique<PosixFileSystem>(environment);
  parts.clock = std::make_unique<PosixClock>(watched);
  parts.speaker = std::make_unique<PosixSpeaker>(watched);
  parts.commands = std::make_unique<PosixCommandInterpreter>(gInterruptingSignal);
  parts.writeOutput = writeToOutput;
  return parts;
}

HostPlatform::HostPlatform(bool quiet) : HostPlatform(hostParts(quiet), quiet) {}

void openClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return;
    if (opened > STDERR_FILENO) {
      ::close(opened);
      return;
    }
  }
}

HostCommandLine hostCommandLine(int argc, char** argv) {
  HostCommandLine line;
  for (int i = 1; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

bool writeStandardOutputLine(std::string_view line) {
  return writeLine(STDOUT_FILENO, line);
}

bool writeStandardErrorLine(std::string_view line) {
  return writeLine(STDERR_FILENO, line);
}

}  // namespace jk
