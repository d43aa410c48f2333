#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/run_changes.h"
#include "startup/run_sequence.h"

namespace jk {

// What a run tells of itself: the one line of the log, the notice of a
// stopped run, and its changes one by one.

// The name of a step of the run for the log ("scan", "scoreboard", ...).
const char* stepName(RunStage stage);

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

// The two ways of telling one change: as done, after a real run, or as what a
// real run would do, after a dry run. Both come from the one record of the
// run's changes, in the words of one table.
enum class Tense { kDone, kWould };

// "deleted JUMPKING.002 (Ann and Bob)", "would delete JUMPKING.002 (Ann and
// Bob)"; the files' own bytes, which the host shows as the PC shows them,
// without a line end.
std::string changeLine(const RunChange& change, Tense tense);

// After a real run with -v: one line for each change, in the order made.
std::vector<std::string> changesDone(const RunChanges& changes);

}  // namespace jk
