#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jk {

// The real DOS and PC services of this host. What the console is (a terminal,
// a transcript to a pipe or file, or nothing at all for a quiet run) is
// decided once, here.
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
  // Writes to standard output after the run (the plan of a dry run, the
  // summary line); a failure is kept, as the transcript's is.
  void writeOutput(const std::string& text);
  // Why standard output failed (the host's words), when it did: the output
  // was lost, and the maintenance went on regardless.
  std::optional<std::string> outputFailure() const;

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

// Every one of descriptors 0, 1, 2 that is closed is opened on /dev/null,
// before anything else is opened: a file opened later must never take the
// place of the console.
void openClosedStandardDescriptors();

// The program's arguments joined by single blanks, leading blanks dropped.
std::string commandTail(int argc, char** argv);

// The command line after the program name as the host hands it over: POSIX
// gives its arguments one by one, Windows one whole text.
struct HostCommandLine {
  std::vector<std::string> arguments;
  std::optional<std::string> whole;
};
HostCommandLine hostCommandLine(int argc, char** argv);

// Writes text to standard output or standard error; false when it could not
// be written whole (for --help on /dev/full).
bool writeStandardOutput(const std::string& text);
bool writeStandardError(const std::string& text);

}  // namespace jk
