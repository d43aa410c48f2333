#pragma once

#include <string>

#include "platform/host_error.h"

namespace jk {

// A numbered run-time error, with what the sysop's mail line needs to say
// where it struck.
struct RunTimeError {
  int number = 0;
  std::string operation;  // "opening", "reading", "writing", ...
  std::string path;
  std::string reason;  // the host's own words, or the rule that was broken
};

// The numbers the program's own rules raise or look for by name; the table
// below holds every number.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;
constexpr int kChannelNotOpen = 52;
constexpr int kFileNotFound = 53;
constexpr int kWrongChannelMode = 54;
constexpr int kChannelInUse = 55;
constexpr int kFileExists = 58;
constexpr int kInputPastEnd = 62;
constexpr int kBadFileName = 64;

// What the program knows of one run-time error: the seam's error kind that
// stands for it (None for one the program raises by its own rules), its short
// name for the log, and the hint the error screen shows under it, as the
// sysop knows them (the README's table of error numbers is this one).
struct RunTimeErrorEntry {
  int number;
  HostErrorKind kind;
  const char* name;
  const char* hint;
};

// The one table of run-time errors.
inline constexpr RunTimeErrorEntry kRunTimeErrors[] = {
    {kOutOfMemory, HostErrorKind::OutOfMemory, "out of memory", ""},
    {25, HostErrorKind::DeviceFault, "device fault", "Translation:  Device Fault!"},
    {27, HostErrorKind::OutOfPaper, "out of paper", "Is Your Printer out ot Paper?"},
    {kInternalError, HostErrorKind::InternalError, "internal error", ""},
    {kChannelNotOpen, HostErrorKind::None, "file not found", ""},
    {kFileNotFound, HostErrorKind::FileNotFound, "file not found", ""},
    {kWrongChannelMode, HostErrorKind::None, "bad file mode", ""},
    {kChannelInUse, HostErrorKind::None, "file already open", ""},
    {57, HostErrorKind::DeviceIoError, "I/O error", "Serious Hardware Problem has occurred!"},
    {kFileExists, HostErrorKind::FileAlreadyExists, "name taken", ""},
    {61, HostErrorKind::DiskFull, "disk full", "Your Disk is Full!"},
    {kInputPastEnd, HostErrorKind::None, "input past end", ""},
    {kBadFileName, HostErrorKind::BadFileName, "bad file name",
     "Enter the correct name for your .CFG file!"},
    {67, HostErrorKind::TooManyFiles, "too many files", ""},
    {70, HostErrorKind::PermissionDenied, "write-protected", "Write-Protect tab is on your disk!"},
    {71, HostErrorKind::DiskNotReady, "disk not ready", "Is your Drive door open?"},
    {72, HostErrorKind::DiskMediaError, "disk-media error", "Computer says your disk if faulty.."},
    {75, HostErrorKind::AccessDenied, "access denied", ""},
    {76, HostErrorKind::PathNotFound, "path not found", ""},
};

// The table's entry for a number; for a number without one, an entry that
// names it only "error", with no hint and no error kind.
constexpr RunTimeErrorEntry runTimeErrorEntry(int number) {
  for (const RunTimeErrorEntry& entry : kRunTimeErrors)
    if (entry.number == number) return entry;
  return {number, HostErrorKind::None, "error", ""};
}

// The short name of a run-time error for the log: "disk full" for 61,
// "error" for a number without one of its own.
constexpr const char* errorName(int number) {
  return runTimeErrorEntry(number).name;
}

// The hint shown on row 3 of the error screen for a number, or empty.
constexpr const char* errorHint(int number) {
  return runTimeErrorEntry(number).hint;
}

// The run-time error number of a seam's error kind (0 for None).
constexpr int errorNumberOf(HostErrorKind kind) {
  if (kind == HostErrorKind::None) return 0;
  // Another run holding the door is this run's write-protected disk; only the
  // lock's wait tells the two apart.
  if (kind == HostErrorKind::LockHeld) kind = HostErrorKind::PermissionDenied;
  for (const RunTimeErrorEntry& entry : kRunTimeErrors)
    if (entry.kind == kind) return entry.number;
  return kInternalError;
}

// Every failure other than a missing file, which the operations that may meet
// one answer as a normal result, unwinds to the run's one error handler.
[[noreturn]] inline void raiseRunTimeError(RunTimeError error) {
  throw error;
}

// Memory ran out (std::bad_alloc): error 7. Its texts fit the strings' own
// room, so that making it allocates nothing.
inline RunTimeError outOfMemoryError() {
  return RunTimeError{kOutOfMemory, "", "", "out of memory"};
}

// The one way a host operation's failure is raised: its number from the
// table, the host's own words as the reason.
[[noreturn]] inline void raiseHostError(const HostError& e, std::string operation,
                                        std::string path) {
  raiseRunTimeError(
      RunTimeError{errorNumberOf(e.kind), std::move(operation), std::move(path), e.reason});
}

// The line for the sysop's mail on standard error:
// "jksysop: error 61 writing BLT5.ANS: No space left on device". The path is
// as the program holds it (a bulletin's as the Config file gives it); the
// host shows its bytes when it writes the line.
inline std::string errorReport(const RunTimeError& error) {
  std::string line = "jksysop: error " + std::to_string(error.number);
  if (!error.operation.empty()) line += " " + error.operation;
  if (!error.path.empty()) line += " " + error.path;
  if (!error.reason.empty()) line += ": " + error.reason;
  return line;
}

}  // namespace jk
