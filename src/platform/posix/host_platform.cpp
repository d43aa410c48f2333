/*
 * Builds the services for a POSIX host and hands them out as one Platform. The constructor ignores
 * SIGPIPE and then creates Parts, which owns the services and decides from the quiet flag, the
 * terminal and the environment which screen is used and whether pauses wait. The free functions
 * serve the program's start and its plain output: they fill closed standard descriptors, gather
 * the arguments and write text to the standard streams.
 */
#include "platform/host_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/posix/host_clock.h"
#include "platform/posix/host_command_interpreter.h"
#include "platform/posix/host_environment.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/host_screen.h"
#include "platform/posix/host_speaker.h"
#include "platform/quiet_screen.h"
#include "platform/transcript_screen.h"

namespace jk {

namespace {

// A terminal that understands cursor positioning: not a pipe, not TERM=dumb.
bool onTerminal(const Environment& environment) {
  if (!::isatty(STDOUT_FILENO)) return false;
  auto term = environment.get("TERM");
  // An unset or empty TERM counts as no terminal too.
  return term && !term->empty() && *term != "dumb";
}

// NO_COLOR asks for no colours when it is set and not empty (no-color.org).
bool colourWanted(const Environment& environment) {
  auto noColour = environment.get("NO_COLOR");
  return !noColour || noColour->empty();
}

std::unique_ptr<Screen> makeScreen(const Environment& environment, bool terminal, bool quiet) {
  // Quiet comes first, so it wins even on a terminal. Without a terminal that can place the
  // cursor, the screen becomes a transcript.
  if (quiet) return std::make_unique<QuietScreen>();
  if (terminal) return std::make_unique<TerminalScreen>(STDOUT_FILENO, colourWanted(environment));
  return std::make_unique<TranscriptScreen>(
      [](std::string_view text) { (void)writeWhole(STDOUT_FILENO, text); });
}

}  // namespace

// Members are initialised in the order of their declaration, and later ones use earlier ones:
// terminal needs quiet and environment, screen needs terminal, and platform refers to the
// services. Reordering them would read members before they are set.
struct HostPlatform::Parts {
  explicit Parts(bool quietRun) : quiet(quietRun) {}

  bool quiet;
  HostEnvironment environment;
  // Kept apart from terminal: with TERM=dumb this is true and terminal is false, so pauses still
  // wait although the screen is a transcript.
  bool outputTerminal = ::isatty(STDOUT_FILENO) != 0;
  bool terminal = !quiet && onTerminal(environment);
  HostFileSystem files{environment};
  std::unique_ptr<Screen> screen = makeScreen(environment, terminal, quiet);
  // Pauses and the beep are for someone watching the screens.
  HostClock clock{environment, !quiet && outputTerminal};
  HostSpeaker speaker{terminal};
  HostCommandInterpreter commands;
  Platform platform{files, *screen, clock, speaker, commands, environment};
};

HostPlatform::HostPlatform(bool quiet) {
  // A console that went away must not end the maintenance half-way.
  ::signal(SIGPIPE, SIG_IGN);
  parts_ = std::make_unique<Parts>(quiet);
}

HostPlatform::~HostPlatform() = default;

Platform& HostPlatform::platform() {
  return parts_->platform;
}

void openClosedStandardDescriptors() {
  // Going upwards matters, since open returns the lowest free number: with 0 and 2 closed, the
  // first open gives 0 and the second gives 2.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return;
    // A number above 2 fills no standard slot, so it is given back.
    if (opened > STDERR_FILENO) {
      ::close(opened);
      return;
    }
  }
}

bool HostPlatform::outputIsTerminal() const {
  return parts_->outputTerminal;
}

std::string HostPlatform::logDateTime() const {
  // The pinned clock is "MM-DD-YYYY HH:MM".
  if (auto fixed = parts_->environment.get("JKSYSOP_FIXED_CLOCK");
      fixed && fixed->size() == 16 && (*fixed)[10] == ' ')
    return fixed->substr(6, 4) + "-" + fixed->substr(0, 2) + "-" + fixed->substr(3, 2) + " " +
           fixed->substr(11, 5) + ":00";
  // Reached when no pinned clock of the right shape is set.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

HostCommandLine hostCommandLine(int argc, char** argv) {
  HostCommandLine line;
  // Starts at 1, because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // Drops leading blanks only. A tail that is empty or all blanks makes find_first_not_of return
  // npos; the minimum turns that into the size, and substr gives an empty string instead of
  // throwing.
  return tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
}

// False when not all of the text could be written; errno then tells why, as writeWhole left it.
bool writeStandardOutput(const std::string& text) {
  return writeWhole(STDOUT_FILENO, text);
}

bool writeStandardError(const std::string& text) {
  return writeWhole(STDERR_FILENO, text);
}

}  // namespace jk
