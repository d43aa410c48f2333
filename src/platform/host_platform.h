#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/interruption.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace jk {

// The screens need a terminal that moves its cursor and holds all of the PC's
// 80 x 25: anything less gets the plain transcript, as a file or a pipe does.
struct ConsoleFacts {
  bool terminal = false;  // standard output is a terminal (a console)
  bool typeKnown = true;  // the terminal's type is one the system describes
  std::string typeName;   // as TERM gives it, for the notice
  int columns = 0;        // the window's size; 0 x 0 is unknown, taken as enough
  int rows = 0;
};

struct ConsoleDecision {
  bool drawsScreens = false;
  // Why a terminal gets the transcript, for one line on standard error; empty
  // when the output is no terminal at all or when the screens are drawn.
  std::string notice;
};

ConsoleDecision decideConsole(const ConsoleFacts& facts);

// Whether TERM names a terminal that can draw: set, not empty, not "dumb",
// and described by a terminfo entry (as x/xterm or 78/xterm) in one of the
// directories the curses library searches. exists: whether a file exists.
struct TerminfoPlaces {
  std::optional<std::string> terminfo;      // $TERMINFO
  std::optional<std::string> terminfoDirs;  // $TERMINFO_DIRS, colon-separated
  std::optional<std::string> home;          // $HOME
};
bool terminalTypeKnown(const std::optional<std::string>& term, const TerminfoPlaces& places,
                       const std::function<bool(const std::string&)>& exists);

// The real DOS and PC services of this host. What the console is (a terminal,
// a transcript to a pipe or file, or nothing at all for a quiet run) is
// decided once, here. Each host makes its own services; what is put around
// them is the same on every host: whatever can stop the run goes through the
// interruption's wrappers, and the clock is pinned when JKSYSOP_FIXED_CLOCK
// asks for it.
class HostPlatform {
 public:
  // quiet: no screens, no transcript, no pauses and no beep.
  explicit HostPlatform(bool quiet = false);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform& platform() { return platform_; }

  // The screens are drawn on a terminal that can show them (so the log's
  // summary line is not wanted); decided once, at start-up.
  bool drawsScreens() const { return host_.console.drawsScreens; }
  // Why a terminal got the plain transcript (too small, an unknown type), for
  // one line on standard error; empty otherwise.
  const std::string& consoleNotice() const { return host_.console.notice; }
  // The local date and time for the log, "2026-12-23 04:30:01"; pinned, like
  // the clock of the screens, by JKSYSOP_FIXED_CLOCK.
  std::string logDateTime() const { return logDateTimeOf(platform_.clock.stamp()); }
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
  // Each host's own: its signals caught, its services made.
  static Parts hostParts(bool quiet);
  HostPlatform(Parts parts, bool quiet);

  // The screen outlives the files: an interrupted run's open files are put
  // away before the console is given back.
  std::unique_ptr<ScreenOutput> output_;
  ModelScreen screen_{*output_};
  Parts host_;
  std::optional<std::string> outputFailure_;
  InterruptibleFileSystem files_{*host_.files, gInterruptingSignal};
  std::optional<PinnedClock> pinnedClock_ =
      PinnedClock::pinnedBy(*host_.clock, host_.environment->get("JKSYSOP_FIXED_CLOCK"));
  InterruptibleClock clock_{pinnedClock_ ? static_cast<Clock&>(*pinnedClock_) : *host_.clock,
                            gInterruptingSignal};
  InterruptibleCommandInterpreter commands_{*host_.commands, gInterruptingSignal};
  Platform platform_{files_, screen_, clock_, *host_.speaker, commands_, *host_.environment};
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
// a log that is not UTF-8, or start a line of its own in a log. False when
// the line could not be written whole (for --help on /dev/full).
bool writeStandardOutputLine(std::string_view line);
bool writeStandardErrorLine(std::string_view line);

}  // namespace jk
