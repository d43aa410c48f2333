#pragma once

#include <string>

namespace jk {

// What went wrong, in the host's terms as the seam reports them. The
// program's run-time error number for each kind is in one table above the
// seam (records/run_time_error.h).
enum class HostErrorKind {
  None,
  FileNotFound,       // the name is not there
  PathNotFound,       // a directory of the path is not there
  FileAlreadyExists,  // a new name is taken
  AccessDenied,       // not allowed, or not a file of the kind asked for
  PermissionDenied,   // a write-protected medium, a link not trusted
  LockHeld,           // another run holds the door directory: worth waiting for
  DiskFull,
  TooManyFiles,
  BadFileName,
  DeviceIoError,
  DiskNotReady,
  DiskMediaError,
  DeviceFault,
  OutOfPaper,
  OutOfMemory,    // not enough memory for the operation or to start a program
  InternalError,  // anything else
};

// A failure reported by the host: its kind, and the host's own words for the
// sysop's mail. Kind None means success.
struct HostError {
  HostErrorKind kind = HostErrorKind::None;
  std::string reason;

  explicit operator bool() const { return kind != HostErrorKind::None; }
};

inline HostError hostOk() {
  return {};
}
inline HostError hostFailure(HostErrorKind kind, std::string reason) {
  return {kind, std::move(reason)};
}

}  // namespace jk
