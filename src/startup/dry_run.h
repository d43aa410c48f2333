#pragma once

#include <functional>

#include "platform/platform.h"
#include "startup/run_sequence.h"

namespace jk {

// A dry run: the stages run on an overlay of the door, which keeps every
// change in memory, and with a command interpreter that starts nothing but
// acts the bulletin merge out on the overlay. The result holds the plan: a
// heading, then what a real run would do, change by change in the order the
// run made them, with the lines of each file written (the first ones of a
// bulletin, the whole Index) as the overlay holds them, and the error the run
// would end with.
RunResult dryRun(Platform& platform, const std::function<RunResult(Platform&)>& stages);

}  // namespace jk
