#pragma once

#include <string>

#include "startup/run_sequence.h"

namespace jk {

// The short name of a run-time error for the log: "disk full" for 61,
// "error" for a number without one of its own.
const char* errorName(int number);

// The one line of the log that tells what a run did, for a run that got as far
// as the scan; dateTime is "2026-12-23 04:30:01". Without the line end:
//   2026-12-23 04:30:01 jksysop: 7 games found, 2 finished deleted, 3 renumbered,
//   5 in play; bulletins BLT5.TXT and BLT5.ANS written; index written
// The wording is kept stable for the scripts that read logs. The bulletins'
// paths are as the Config file holds them; the host shows their bytes.
std::string summaryLine(const RunResult& result, const std::string& dateTime);

}  // namespace jk
