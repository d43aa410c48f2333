#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "platform/host_platform.h"
#include "platform/interruption.h"
#include "records/run_time_error.h"
#include "startup/change_list.h"
#include "startup/command_line.h"
#include "startup/run_sequence.h"
#include "startup/summary_line.h"

namespace jk {
namespace {

// The text ends with its last line's line end.
constexpr const char* kUsage = R"(Usage: jksysop [OPTION]... [--] [CONFIG-FILE]

Nightly maintenance of the Jumpking draughts door, run in the door's directory:
surveys the Game files JUMPKING.001 to JUMPKING.999, deletes finished games and
renumbers the rest without gaps, rewrites the plain and the ANSI scoreboard
bulletins (each followed by the hall-of-fame text JUMPKING.SCR), and rebuilds
the door's Index file JUMPKING.NDX.

Options:
  -C, --directory=DIR  change to the door's directory DIR before anything else
  -q, --quiet          no screens and no transcript: only the summary line and
                       error lines are written
  -v, --verbose        after the screens, one line for each change made, in the
                       order made (each Game file deleted, moved or renamed,
                       each bulletin and the Index file written)
  -n, --dry-run        do the whole run but change nothing on the disk, then
                       list what a real run would do, change by change
      --archive=DIR    move finished games into DIR (as
                       DIR/YYYYMMDD-HHMMSS-JUMPKING.nnn) instead of deleting
                       them
      --wait[=SECONDS] wait up to SECONDS (300 when not given) for another
                       run's lock on the door instead of ending with error 70
      --min-age=DAYS   keep a finished game until its Game file is DAYS days
                       old, so callers see the result on the bulletins
      --html=FILE      after the bulletins, write FILE: the ANSI bulletin as a
                       standalone web page (UTF-8, no script), with a table of
                       the games in play
      --json=FILE      after the bulletins, write FILE: the standings as one
                       JSON object (games in play, games purged, hall of fame)
  -h, --help           show this text
  -V, --version        show the version

Options come first. Everything after them is the Config file's path, blanks
included; without one it reads JUMPKING.CFG. A path that begins with '-' needs
'--' before it (jksysop -- -door.cfg). The Game files, JUMPKING.NDX and
JUMPKING.SCR are looked for in the current directory, whatever the Config
file's path: run it in the door's directory, or give that with -C. The
bulletins are where the Config file says, and a relative --html, --json or
--archive path is taken from the door's directory. Names are matched without
regard to case; a backslash in a path is a directory separator, and a drive
letter (C:\BBS\BLT5) is mapped through JKSYSOP_DRIVE_C. A bulletin that a run
as root creates belongs to the owner and group of its directory.

Every run ends its standard output with one summary line of key=value fields
in a fixed order (the manual lists every key), for example (folded here):
  2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=ok found=7
  deleted=2 archived=0 renumbered=3 second_names=0 in_play=5 bulletins=2
  index=written
result is ok, no-games, dry-run, error (with error=, reason= and step=) or
interrupted (with step= and signal=).

Exit status: 0 after a complete run and when there were no games; 2 for a
command line that is not understood; otherwise the number of the run-time error
that ended the run (for example 61 disk full, 76 path not found); 128 plus the
signal's number when a signal stopped it (130 for SIGINT).

Environment:
  COMSPEC          command interpreter for the bulletin merge (COPY); when unset
                   or empty the program appends JUMPKING.SCR itself
  NO_COLOR         when set and not empty, no colours on the terminal
  JKSYSOP_DRIVE_X  host directory of DOS drive X: in paths
)";

constexpr const char* kVersion = "jksysop " JKSYSOP_VERSION " (Jumpking Ver 3.0 sysop utility)";

// Every line of a text of the program's own, such as the usage. A plain
// find loop: the range split is not one every compiler the package meets
// accepts for a string_view.
bool writeLines(std::string_view text) {
  bool whole = true;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    whole = writeStandardOutputLine(text.substr(at, end - at)) && whole;
    at = end + 1;
  }
  return whole;
}

// What goes to standard output after the run's screens: the plan of a dry
// run, or with -v the list of the changes made.
std::vector<std::string> afterTheScreens(const CommandLine& line, const RunResult& result) {
  if (result.dryRun) return result.dryRunPlan;
  return line.verbose ? changesDone(result.summary.changes) : std::vector<std::string>{};
}

// What the run has to say on standard error: its warnings, then its errors.
void writeProblems(const RunResult& result) {
  for (const std::string& warning : result.warnings) writeStandardErrorLine("jksysop: " + warning);
  for (const RunTimeError& error : result.errors) writeStandardErrorLine(errorReport(error));
}

// The run on the host's platform. A run stopped by a signal is told once the
// platform is gone, with its open files put away and the terminal restored.
int maintain(const CommandLine& line) {
  RunResult result;
  std::string when;
  {
    HostPlatform host(line.quiet);
    if (!host.consoleNotice().empty()) writeStandardErrorLine("jksysop: " + host.consoleNotice());
    // A transcript says at once that this is only a preview.
    if (line.run.dryRun && !line.quiet && !host.drawsScreens())
      host.writeOutputLine("Dry run: nothing will be changed on the disk.");
    result = run(host.platform(), line.run);
    when = host.logDateTime();
    if (result.signal == 0) {
      for (const std::string& text : afterTheScreens(line, result)) host.writeOutputLine(text);
      writeProblems(result);
      // The log's own line, always the last one of standard output.
      host.writeOutputLine(summaryLine(result, when));
      if (auto failure = host.outputFailure())
        writeStandardErrorLine("jksysop: standard output failed (" + *failure + "): the " +
                               (line.quiet ? "summary line" : "transcript") + " was lost");
      return result.exitStatus;
    }
  }
  writeProblems(result);
  writeStandardErrorLine("jksysop: " + interruptedNotice(result.signal, stopDone(result)));
  bool whole = true;
  for (const std::string& text : afterTheScreens(line, result))
    whole = writeStandardOutputLine(text) && whole;
  if (!writeStandardOutputLine(summaryLine(result, when)) || !whole)
    writeStandardErrorLine("jksysop: standard output failed: the summary line was lost");
  return result.exitStatus;
}

}  // namespace
}  // namespace jk

int main(int argc, char** argv) {
  jk::openClosedStandardDescriptors();
  const jk::HostCommandLine given = jk::hostCommandLine(argc, argv);
  const jk::CommandLine line =
      given.whole ? jk::parseWholeCommandLine(*given.whole) : jk::parseCommandLine(given.arguments);
  if (!line.usageError.empty()) {
    jk::writeStandardErrorLine(line.usageError);
    jk::writeStandardErrorLine("jksysop: Try 'jksysop --help' for more information.");
    return jk::kUsageStatus;
  }
  if (line.help || line.version)
    return jk::writeLines(line.help ? jk::kUsage : jk::kVersion) ? 0 : 1;

  // Made now, while there is memory to make it.
  const std::string outOfMemoryLine = jk::errorReport(jk::outOfMemoryError());
  try {
    return jk::maintain(line);
  } catch (const jk::Interrupted& interrupted) {
    // The platform is gone by now: open files put away, the terminal restored.
    jk::writeStandardErrorLine("jksysop: " + jk::interruptedNotice(interrupted.signal));
    return 128 + interrupted.signal;
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the stages (which end on error 7 themselves),
    // or again while the error handler ended the run.
    try {
      jk::writeStandardErrorLine(outOfMemoryLine);
    } catch (const std::bad_alloc&) {
      // Not even the line's glyphs could be had: the status says it.
    }
    return jk::kOutOfMemory;
  }
}
