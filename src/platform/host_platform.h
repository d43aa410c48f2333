#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_decision.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace jk {

// The real DOS and PC services of this host. What the console is (a terminal,
// a transcript to a pipe or file, or nothing at all for a quiet run) is
// decided once, here. Each host makes its own services; what is put around
// them is the same on every host.
class HostPlatform {
 public:
  // quiet: no screens, no transcript, no pauses and no beep.
  explicit HostPlatform(bool quiet = false);
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform& platform();

  // The screens are drawn on a terminal that can show them (so the log's
  // summary line is not wanted); decided once, at start-up.
  bool drawsScreens() const;
  // Why a terminal got the plain transcript (too small, an unknown type), for
  // one line on standard error; empty otherwise.
  const std::string& consoleNotice() const;
  // The local date and time for the log, "2026-12-23 04:30:01"; pinned, like
  // the clock of the screens, by JKSYSOP_FIXED_CLOCK.
  std::string logDateTime() const;
  // Writes one line to standard output after the run (a line of a dry run's
  // plan, the summary line), shown as writeStandardOutputLine shows it; a
  // failure is kept, as the transcript's is.
  void writeOutputLine(std::string_view line);
  // Why standard output failed (the host's words), when it did: the output
  // was lost, and the maintenance went on regardless.
  std::optional<std::string> outputFailure() const;

 private:
  // The host's own services, as each host makes them (hostParts).
  struct Parts {
    std::unique_ptr<Environment> environment;
    ConsoleDecision console;  // none for a quiet run
    // The host's drawing of the screens, when the console shows them.
    std::unique_ptr<ScreenOutput> drawing;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<CommandInterpreter> commands;
    // Text that is UTF-8 already to standard output, whole.
    std::function<HostError(std::string_view)> writeOutput;
  };
  struct Services;
  // Each host's own: its signals caught, its services made.
  static Parts hostParts(bool quiet);
  HostPlatform(Parts parts, bool quiet);

  std::unique_ptr<Services> services_;
};

// Every one of descriptors 0, 1, 2 that is closed is opened on /dev/null,
// before anything else is opened: a file opened later must never take the
// place of the console.
void openClosedStandardDescriptors();

// The command line after the program name as the host hands it over: POSIX
// gives its arguments one by one, Windows one whole text.
struct HostCommandLine {
  std::vector<std::string> arguments;
  std::optional<std::string> whole;
};
HostCommandLine hostCommandLine(int argc, char** argv);

// The program's texts are code page 437 bytes, as the door's files and the
// screens hold them, wherever a text came from: a door's file, a name on the
// command line or in the environment, the host's own words. A line written to
// standard output or standard error is shown as the screens show it, every
// byte as its glyph in UTF-8, control bytes included (ESC as ←, LF as ◙),
// and then ended by the host's line end: no text can act on a terminal, leave
// a log that is not UTF-8, or start a line of its own in a log. False when the line could not be
// written whole (for
// --help on /dev/full).
bool writeStandardOutputLine(std::string_view line);
bool writeStandardErrorLine(std::string_view line);

}  // namespace jk
