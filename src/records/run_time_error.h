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

// The numbers the program raises by its own rules; the host's failures get
// theirs from the one table in host_errors.
constexpr int kOutOfMemory = 7;
constexpr int kChannelNotOpen = 52;
constexpr int kFileNotFound = 53;
constexpr int kWrongChannelMode = 54;
constexpr int kChannelInUse = 55;
constexpr int kFileExists = 58;
constexpr int kInputPastEnd = 62;
constexpr int kDiskFull = 61;
constexpr int kBadFileName = 64;
constexpr int kWriteProtected = 70;
constexpr int kAccessDenied = 75;
constexpr int kPathNotFound = 76;

// The one table from the seam's error kinds to the program's run-time error
// numbers.
constexpr int errorNumberOf(HostErrorKind kind) {
  switch (kind) {
    case HostErrorKind::None:
      return 0;
    case HostErrorKind::FileNotFound:
      return kFileNotFound;
    case HostErrorKind::PathNotFound:
      return kPathNotFound;
    case HostErrorKind::FileAlreadyExists:
      return kFileExists;
    case HostErrorKind::AccessDenied:
      return kAccessDenied;
    case HostErrorKind::PermissionDenied:
    case HostErrorKind::LockHeld:
      return kWriteProtected;
    case HostErrorKind::DiskFull:
      return kDiskFull;
    case HostErrorKind::TooManyFiles:
      return 67;
    case HostErrorKind::BadFileName:
      return kBadFileName;
    case HostErrorKind::DeviceIoError:
      return 57;
    case HostErrorKind::DiskNotReady:
      return 71;
    case HostErrorKind::DiskMediaError:
      return 72;
    case HostErrorKind::DeviceFault:
      return 25;
    case HostErrorKind::OutOfPaper:
      return 27;
    case HostErrorKind::OutOfMemory:
      return kOutOfMemory;
    case HostErrorKind::InternalError:
      return 51;
  }
  return 51;
}

// The kind whose number the table gives as this one (InternalError when none
// does): for tests that inject a failure by its number.
constexpr HostErrorKind hostErrorKindNumbered(int number) {
  for (int k = 0; k <= static_cast<int>(HostErrorKind::InternalError); ++k)
    if (errorNumberOf(static_cast<HostErrorKind>(k)) == number)
      return static_cast<HostErrorKind>(k);
  return HostErrorKind::InternalError;
}

// The number of a host operation's failure (0 when it succeeded).
inline int errorNumberOf(const HostError& e) {
  return errorNumberOf(e.kind);
}

// The run-time error of a host operation's failure.
inline RunTimeError runTimeErrorOf(const HostError& e, std::string operation, std::string path) {
  return RunTimeError{errorNumberOf(e.kind), std::move(operation), std::move(path), e.reason};
}

// Every failure other than a missing file, which the operations that may meet
// one answer as a normal result, unwinds to the run's one error handler.
[[noreturn]] inline void raiseRunTimeError(RunTimeError error) {
  throw error;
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
