#pragma once

#include <string>
#include <vector>

#include "database/program_state.h"

namespace jk {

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
