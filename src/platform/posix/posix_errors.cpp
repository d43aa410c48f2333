/*
 * Maps errno values to the error kinds of the platform layer and writes whole buffers to a
 * descriptor. An errno of 0 stands for a write that took nothing, which writeWhole sets and
 * hostErrorOf puts into words.
 */
#include "platform/posix/posix_errors.h"

#include <cstring>
#include <utility>

namespace jk {

HostErrorKind errorKindOf(int hostErrno) {
  static constexpr std::pair<int, HostErrorKind> kKinds[] = {
      {ENOENT, HostErrorKind::FileNotFound},
      {ENOTDIR, HostErrorKind::PathNotFound},
      {EACCES, HostErrorKind::AccessDenied},
      {EPERM, HostErrorKind::AccessDenied},
      {EISDIR, HostErrorKind::AccessDenied},
      {EROFS, HostErrorKind::PermissionDenied},
      {ENOSPC, HostErrorKind::DiskFull},
      {EDQUOT, HostErrorKind::DiskFull},
      // A file grown past the size limit (ulimit -f) or a quota reported the
      // same way: for the run, the disk is full.
      {EFBIG, HostErrorKind::DiskFull},
      {ENOMEM, HostErrorKind::OutOfMemory},
      {EMFILE, HostErrorKind::TooManyFiles},
      {ENFILE, HostErrorKind::TooManyFiles},
      {EIO, HostErrorKind::DeviceIoError},
      {EEXIST, HostErrorKind::FileAlreadyExists},
      {ENAMETOOLONG, HostErrorKind::BadFileName},
  };
  for (const auto& [number, kind] : kKinds)
    if (number == hostErrno) return kind;
  // An errno not in the table, 0 included, ends here, so callers that may hold 0 pass a kind
  // themselves.
  return HostErrorKind::InternalError;
}

HostError hostErrorOf(int hostErrno) {
  return hostErrorOf(errorKindOf(hostErrno), hostErrno);
}

HostError hostErrorOf(HostErrorKind kind, int hostErrno) {
  return hostFailure(kind, hostErrno == 0 ? "no bytes written" : std::strerror(hostErrno));
}

bool writeWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = retryOnEintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return false;
    if (n == 0) {
      // A write that returns 0 does not set errno; a stale value would be reported as the cause.
      errno = 0;
      return false;
    }
    // After 3 of 10 bytes are taken, the next turn offers the remaining 7.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace jk
