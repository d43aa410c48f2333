#pragma once

#include <string>
#include <vector>

#include "database/program_state.h"
#include "platform/platform.h"
#include "records/run_time_error.h"

namespace jk {

// What the command line asks of a run; every member has a default, so that
// options are made by naming only what they set.
struct RunOptions {
  std::string commandTail{};       // the Config file's path, or empty for the default
  std::string directory{};         // the door's directory to change to first, or empty
  bool dryRun = false;             // change nothing on the disk
  std::string archiveDirectory{};  // finished games are moved here instead of deleted
  int lockWaitSeconds = 0;         // how long another run's lock is waited for
  int minimumAgeDays = 0;          // a finished game younger than this is kept
  std::string webPagePath{};       // --html: the ANSI bulletin as a web page
  std::string standingsPath{};     // --json: the standings for the board's scripts
};

// Where a run was when an error or a signal ended it, for the log.
enum class RunStage {
  kDirectory,  // changing to the door's directory (-C)
  kLock,       // taking the door for this run alone
  kConfiguration,
  kCredits,
  kScan,
  kPurge,
  kScoreboard,
  kIndex,
  kTitle,
};

// Every member has a default, as in RunOptions.
struct RunResult {
  // 0 after the normal and the no-games ending, the error number after an error.
  int exitStatus = 0;
  // The error that ended the run, and one that struck on the error screen.
  std::vector<RunTimeError> errors{};
  // Lines for standard error that do not end the run ("warning: ...").
  std::vector<std::string> warnings{};
  RunSummary summary{};
  // The door's directory as the host names it (the directory given with -C
  // when the run could not change to it).
  std::string door{};
  // The stage in progress when the first error or the signal struck.
  RunStage stage = RunStage::kDirectory;
  // The signal that stopped the run, 0 when none did; the exit status is then
  // 128 plus its number.
  int signal = 0;
  bool dryRun = false;
  // After a dry run: what a real run would do, line by line, ready to print
  // after the screens; empty after any other run. Like every text of the
  // program these are code page 437 bytes (a bulletin's lines as the file
  // holds them), which the host shows as the screens show them.
  std::vector<std::string> dryRunPlan{};
};

// One whole run, every stage in its order. A signal's stop (Interrupted)
// ends it as an error would, without the error screen: the result tells what
// was done until then, and the files still open are left to the platform.
RunResult run(Platform& platform, const RunOptions& options);

}  // namespace jk
