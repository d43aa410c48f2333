#include "platform/host_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/host_clock.h"
#include "platform/posix/host_command_interpreter.h"
#include "platform/posix/host_environment.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/host_screen.h"
#include "platform/posix/host_speaker.h"
#include "platform/transcript_screen.h"

namespace jk {

namespace {

// A terminal that understands cursor positioning: not a pipe, not TERM=dumb.
bool onTerminal(const Environment& environment) {
  if (!::isatty(STDOUT_FILENO)) return false;
  auto term = environment.get("TERM");
  return term && !term->empty() && *term != "dumb";
}

// NO_COLOR asks for no colours when it is set and not empty (no-color.org).
bool colourWanted(const Environment& environment) {
  auto noColour = environment.get("NO_COLOR");
  return !noColour || noColour->empty();
}

std::unique_ptr<Screen> makeScreen(const Environment& environment, bool terminal) {
  if (terminal) return std::make_unique<TerminalScreen>(STDOUT_FILENO, colourWanted(environment));
  return std::make_unique<TranscriptScreen>(
      [](std::string_view text) { (void)writeWhole(STDOUT_FILENO, text); });
}

}  // namespace

struct HostPlatform::Parts {
  HostEnvironment environment;
  bool terminal = onTerminal(environment);
  HostFileSystem files{environment};
  std::unique_ptr<Screen> screen = makeScreen(environment, terminal);
  HostClock clock{environment, ::isatty(STDOUT_FILENO) != 0};
  HostSpeaker speaker{terminal};
  HostCommandInterpreter commands;
  Platform platform{files, *screen, clock, speaker, commands, environment};
};

HostPlatform::HostPlatform() {
  // A console that went away must not end the maintenance half-way.
  ::signal(SIGPIPE, SIG_IGN);
  parts_ = std::make_unique<Parts>();
}

HostPlatform::~HostPlatform() = default;

Platform& HostPlatform::platform() {
  return parts_->platform;
}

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

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
}

bool writeStandardOutput(const std::string& text) {
  return writeWhole(STDOUT_FILENO, text);
}

bool writeStandardError(const std::string& text) {
  return writeWhole(STDERR_FILENO, text);
}

}  // namespace jk
