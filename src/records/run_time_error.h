#pragma once

#include <string>

namespace jk {

// A numbered run-time error, with what the sysop's mail line needs to say
// where it struck.
struct RunTimeError {
  int number = 0;
  std::string operation;  // "opening", "reading", "writing", ...
  std::string path;
  std::string reason;  // the host's own words, or the rule that was broken
};

// The numbers the program raises by its own rules; the host's failures get
// theirs from the one table in host_errors.
constexpr int kChannelNotOpen = 52;
constexpr int kFileNotFound = 53;
constexpr int kWrongChannelMode = 54;
constexpr int kChannelInUse = 55;
constexpr int kFileExists = 58;
constexpr int kInputPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kWriteProtected = 70;

// Every failure other than a missing file, which the operations that may meet
// one answer as a normal result, unwinds to the run's one error handler.
[[noreturn]] inline void raiseRunTimeError(RunTimeError error) {
  throw error;
}

// The line for the sysop's mail on standard error:
// "jksysop: error 61 writing BLT5.ANS: No space left on device".
inline std::string errorReport(const RunTimeError& error) {
  std::string line = "jksysop: error " + std::to_string(error.number);
  if (!error.operation.empty()) line += " " + error.operation;
  if (!error.path.empty()) line += " " + error.path;
  if (!error.reason.empty()) line += ": " + error.reason;
  return line;
}

}  // namespace jk
