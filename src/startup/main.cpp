#include <string>

#include "console/error_handler.h"
#include "platform/host_platform.h"
#include "platform/interruption.h"
#include "startup/change_list.h"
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
    "  -v, --verbose        after the screens, one line for each change made, in the\n"
    "                       order made (each Game file deleted, moved or renamed,\n"
    "                       each bulletin and the Index file written)\n"
    "  -n, --dry-run        do the whole run but change nothing on the disk, then\n"
    "                       list what a real run would do, change by change\n"
    "      --archive=DIR    move finished games into DIR (as\n"
    "                       DIR/YYYYMMDD-HHMMSS-JUMPKING.nnn) instead of deleting\n"
    "                       them\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "\n"
    "Options come first. Everything after them is the Config file's path, blanks\n"
    "included; without one it reads JUMPKING.CFG. A path that begins with '-' needs\n"
    "'--' before it (jksysop -- -door.cfg). The Game files, JUMPKING.NDX and\n"
    "JUMPKING.SCR are looked for in the current directory, whatever the Config\n"
    "file's path: run it in the door's directory, or give that with -C. The\n"
    "bulletins are where the Config file says. Names are matched without regard to\n"
    "case; a backslash in a path is a directory separator, and a drive letter\n"
    "(C:\\BBS\\BLT5) is mapped through JKSYSOP_DRIVE_C.\n"
    "\n"
    "Every run ends its standard output with one summary line of key=value fields\n"
    "in a fixed order (the manual lists every key), for example (folded here):\n"
    "  2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=ok found=7\n"
    "  deleted=2 archived=0 renumbered=3 second_names=0 in_play=5 bulletins=2\n"
    "  index=written\n"
    "result is ok, no-games, dry-run, error (with error=, reason= and step=) or\n"
    "interrupted (with step= and signal=).\n"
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

// What goes to standard output after the run's screens: the plan of a dry
// run, or with -v the list of the changes made.
std::string afterTheScreens(const jk::CommandLine& line, const jk::RunResult& result) {
  if (result.dryRun) return result.dryRunPlan;
  return line.verbose ? jk::changesDone(result.summary.changes) : std::string();
}

// The run on the host's platform. A run stopped by a signal is told once the
// platform is gone, with its open files put away and the terminal restored.
int maintain(const jk::CommandLine& line) {
  jk::RunResult result;
  std::string when;
  {
    jk::HostPlatform host(line.quiet);
    if (!host.consoleNotice().empty())
      jk::writeStandardError("jksysop: " + host.consoleNotice() + "\n");
    // A transcript says at once that this is only a preview.
    if (line.run.dryRun && !line.quiet && !host.drawsScreens())
      host.writeOutput("Dry run: nothing will be changed on the disk.\n");
    result = jk::run(host.platform(), line.run);
    when = host.logDateTime();
    if (result.signal == 0) {
      host.writeOutput(afterTheScreens(line, result));
      for (const std::string& warning : result.warnings)
        jk::writeStandardError("jksysop: " + warning + "\n");
      for (const jk::RunTimeError& error : result.errors)
        jk::writeStandardError(jk::errorReport(error) + "\n");
      // The log's own line, always the last one of standard output.
      host.writeOutput(jk::summaryLine(result, when) + "\n");
      if (auto failure = host.outputFailure())
        jk::writeStandardError("jksysop: standard output failed (" + *failure + "): the " +
                               (line.quiet ? "summary line" : "transcript") + " was lost\n");
      return result.exitStatus;
    }
  }
  for (const std::string& warning : result.warnings)
    jk::writeStandardError("jksysop: " + warning + "\n");
  for (const jk::RunTimeError& error : result.errors)
    jk::writeStandardError(jk::errorReport(error) + "\n");
  jk::writeStandardError("jksysop: " + jk::interruptedNotice(result.signal) + "\n");
  if (!jk::writeStandardOutput(afterTheScreens(line, result) + jk::summaryLine(result, when) +
                               "\n"))
    jk::writeStandardError("jksysop: standard output failed: the summary line was lost\n");
  return result.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  jk::openClosedStandardDescriptors();
  const jk::HostCommandLine given = jk::hostCommandLine(argc, argv);
  const jk::CommandLine line =
      given.whole ? jk::parseWholeCommandLine(*given.whole) : jk::parseCommandLine(given.arguments);
  if (!line.usageError.empty()) {
    jk::writeStandardError(line.usageError +
                           "\njksysop: Try 'jksysop --help' for more information.\n");
    return jk::kUsageStatus;
  }
  if (line.help) return jk::writeStandardOutput(kUsage) ? 0 : 1;
  if (line.version)
    return jk::writeStandardOutput("jksysop " JKSYSOP_VERSION " (Jumpking Ver 3.0 sysop utility)\n")
               ? 0
               : 1;

  int signal = 0;
  try {
    return maintain(line);
  } catch (const jk::Interrupted& interrupted) {
    // The platform is gone by now: open files put away, the terminal restored.
    signal = interrupted.signal;
  }
  jk::writeStandardError("jksysop: " + jk::interruptedNotice(signal) + "\n");
  return 128 + signal;
}
