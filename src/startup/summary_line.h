#pragma once

#include <string>
#include <string_view>

#include "startup/run_sequence.h"

namespace jk {

// A value of a key=value field: as it is, or between double quotes (with \"
// and \\ inside, and \n, \r, \t or \u00XX for a control character) when it is
// empty or holds a blank, a control character, a quote or '='. A backslash
// outside quotes is itself (door=C:\BBS\DOORS\JUMPKING).
std::string fieldValue(std::string_view value);

// The one line of the log that tells what a run did, for every run that got
// past the command line; dateTime is "2026-12-23 04:30:01". Without the line
// end, for example
//   2026-12-23 04:30:01 jksysop: door=/srv/bbs/doors/jumpking result=ok found=7
//   deleted=2 archived=0 renumbered=3 second_names=0 in_play=5 bulletins=2
//   index=written
// The keys come in one fixed order (the manual lists them); a key is only
// ever added, never renamed, so that scripts reading logs keep working.
std::string summaryLine(const RunResult& result, const std::string& dateTime);

// For a run stopped by a signal: what it had done and what is left, for the
// line on standard error ("the Game files were renumbered and the Index
// rebuilt for them, but ...").
std::string stopDone(const RunResult& result);

}  // namespace jk
