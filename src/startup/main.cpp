#include <new>
#include <string>

#include "console/error_handler.h"
#include "platform/host_platform.h"
#include "platform/interruption.h"
#include "records/run_time_error.h"
#include "startup/command_line.h"
#include "startup/run_sequence.h"
#include "startup/summary_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: jksysop [OPTION]... [--] [CONFIG-FILE]\n"
    "\n"
    "Nightly maintenance of the Jumpking draughts door, run in the door's directory:\n"
    "surveys the Game files JUMPKING.001 to JUMPKING.999, deletes finished games and\n"
    "renumbers the rest without gaps, rewrites the plain and the ANSI scoreboard\n"
    "bulletins (each followed by the hall-of-fame text JUMPKING.SCR), and rebuilds\n"
    "the door's Index file JUMPKING.NDX.\n"
    "\n"
    "Options:\n"
    "  -C, --directory=DIR  change to the door's directory DIR before anything else\n"
    "  -q, --quiet          no screens and no transcript: only the summary line and\n"
    "                       error lines are written\n"
    "  -n, --dry-run        do the whole run but change nothing on the disk, then\n"
    "                       list what a real run would have done\n"
    "      --archive=DIR    move finished games into DIR (as\n"
    "                       DIR/YYYYMMDD-HHMMSS-JUMPKING.nnn) instead of deleting\n"
    "                       them\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "\n"
    "Options come first. Everything after them is the Config file's path, blanks\n"
    "included; without one it reads JUMPKING.CFG. A path that begins with '-' needs\n"
    "'--' before it (jksysop -- -door.cfg). The Game files, JUMPKING.NDX and\n"
    "JUMPKING.SCR are looked for in the current directory; the bulletins are where\n"
    "the Config file says. Names are matched without regard to case; a backslash in\n"
    "a path is a directory separator, and a drive letter (C:\\BBS\\BLT5) is mapped\n"
    "through JKSYSOP_DRIVE_C.\n"
    "\n"
    "When standard output is not a terminal, and always with --quiet, a run that\n"
    "reached the scan ends its output with one summary line:\n"
    "  2026-12-23 04:30:01 jksysop: 7 games found, 2 finished deleted, 3 renumbered,\n"
    "  5 in play; bulletins BLT5.TXT and BLT5.ANS written; index written\n"
    "\n"
    "Exit status: 0 after a complete run and when there were no games; 2 for a\n"
    "command line that is not understood; otherwise the number of the run-time error\n"
    "that ended the run (for example 61 disk full, 76 path not found); 128 plus the\n"
    "signal's number when a signal stopped it (130 for SIGINT).\n"
    "\n"
    "Environment:\n"
    "  COMSPEC          command interpreter for the bulletin merge (COPY); when unset\n"
    "                   or empty the program appends JUMPKING.SCR itself\n"
    "  NO_COLOR         when set and not empty, no colours on the terminal\n"
    "  JKSYSOP_DRIVE_X  host directory of DOS drive X: in paths\n";

// The run on the host's platform; an interruption passes through it.
int maintain(const jk::CommandLine& line) {
  jk::HostPlatform host(line.quiet);
  if (!host.consoleNotice().empty())
    jk::writeStandardError("jksysop: " + host.consoleNotice() + "\n");
  jk::RunResult result = jk::run(host.platform(), line.run);
  if (!result.dryRunPlan.empty()) host.writeOutput(result.dryRunPlan);
  for (const std::string& warning : result.warnings)
    jk::writeStandardError("jksysop: " + warning + "\n");
  for (const jk::RunTimeError& error : result.errors)
    jk::writeStandardError(jk::errorReport(error) + "\n");
  // The log's own line, after the transcript; a terminal has the screens.
  if (result.summary.scanned && (line.quiet || !host.drawsScreens()))
    host.writeOutput(jk::summaryLine(result, host.logDateTime()) + "\n");
  if (auto failure = host.outputFailure())
    jk::writeStandardError("jksysop: standard output failed (" + *failure + "): the " +
                           (line.quiet ? "summary line" : "transcript") + " was lost\n");
  return result.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  jk::openClosedStandardDescriptors();
  const jk::HostCommandLine given = jk::hostCommandLine(argc, argv);
  const jk::CommandLine line =
      given.whole ? jk::parseWholeCommandLine(*given.whole) : jk::parseCommandLine(given.arguments);
  if (!line.usageError.empty()) {
    jk::writeStandardError(line.usageError + "\nTry 'jksysop --help' for more information.\n");
    return jk::kUsageStatus;
  }
  if (line.help) return jk::writeStandardOutput(kUsage) ? 0 : 1;
  if (line.version)
    return jk::writeStandardOutput("jksysop " JKSYSOP_VERSION " (Jumpking Ver 3.0 sysop utility)\n")
               ? 0
               : 1;

  // Made now, while there is memory to make it.
  const std::string outOfMemoryLine =
      jk::errorReport(jk::RunTimeError{jk::kOutOfMemory, "", "", "out of memory"}) + "\n";
  int signal = 0;
  try {
    return maintain(line);
  } catch (const jk::Interrupted& interrupted) {
    // The platform is gone by now: open files put away, the terminal restored.
    signal = interrupted.signal;
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the stages (which end on error 7 themselves),
    // or again while the error handler ended the run.
    jk::writeStandardError(outOfMemoryLine);
    return jk::kOutOfMemory;
  }
  jk::writeStandardError("jksysop: " + jk::interruptedNotice(signal) + "\n");
  return 128 + signal;
}
