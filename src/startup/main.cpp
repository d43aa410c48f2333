#include <string>

#include "console/error_handler.h"
#include "platform/host_platform.h"
#include "startup/run_sequence.h"

namespace {

constexpr const char* kUsage =
    "Usage: jksysop [CONFIG-FILE]\n"
    "\n"
    "Nightly maintenance of the Jumpking draughts door, run in the door's directory:\n"
    "surveys the Game files JUMPKING.001 to JUMPKING.999, deletes finished games and\n"
    "renumbers the rest without gaps, rewrites the plain and the ANSI scoreboard\n"
    "bulletins (each followed by the hall-of-fame text JUMPKING.SCR), and rebuilds the\n"
    "door's Index file JUMPKING.NDX.\n"
    "\n"
    "The whole command line after the program name is the Config file's path, blanks\n"
    "included; without one it reads JUMPKING.CFG. The Game files, JUMPKING.NDX and\n"
    "JUMPKING.SCR are looked for in the current directory; the bulletins are where the\n"
    "Config file says. Names are matched without regard to case; a backslash in a path\n"
    "is a directory separator, and a drive letter (C:\\BBS\\BLT5) is mapped through\n"
    "JKSYSOP_DRIVE_C.\n"
    "\n"
    "Exit status: 0 after a complete run and when there were no games; otherwise the\n"
    "number of the run-time error that ended it (for example 61 disk full).\n"
    "\n"
    "Environment:\n"
    "  COMSPEC          command interpreter for the bulletin merge (COPY); when unset\n"
    "                   or empty the program appends JUMPKING.SCR itself\n"
    "  NO_COLOR         when set and not empty, no colours on the terminal\n"
    "  JKSYSOP_DRIVE_X  host directory of DOS drive X: in paths\n"
    "\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

}  // namespace

int main(int argc, char** argv) {
  jk::openClosedStandardDescriptors();
  const std::string tail = jk::commandTail(argc, argv);
  if (tail == "--help") return jk::writeStandardOutput(kUsage) ? 0 : 1;
  if (tail == "--version")
    return jk::writeStandardOutput("jksysop " JKSYSOP_VERSION " (Jumpking Ver 3.0 sysop utility)\n")
               ? 0
               : 1;

  jk::HostPlatform host;
  jk::RunResult result = jk::run(host.platform(), tail);
  for (const std::string& warning : result.warnings)
    jk::writeStandardError("jksysop: " + warning + "\n");
  for (const jk::RunTimeError& error : result.errors)
    jk::writeStandardError(jk::errorReport(error) + "\n");
  return result.exitStatus;
}
