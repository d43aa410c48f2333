#include "platform/posix/posix_errors.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jk {

HostErrorKind errorKindOf(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return HostErrorKind::FileNotFound;
    case ENOTDIR:
      return HostErrorKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return HostErrorKind::AccessDenied;
    case EROFS:
      return HostErrorKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    // A file grown past the size limit (ulimit -f) or a quota reported the
    // same way: for the run, the disk is full.
    case EFBIG:
      return HostErrorKind::DiskFull;
    case ENOMEM:
      return HostErrorKind::OutOfMemory;
    case EMFILE:
    case ENFILE:
      return HostErrorKind::TooManyFiles;
    case EIO:
      return HostErrorKind::DeviceIoError;
    case EEXIST:
      return HostErrorKind::FileAlreadyExists;
    case ENAMETOOLONG:
      return HostErrorKind::BadFileName;
    default:
      return HostErrorKind::InternalError;
  }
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
      errno = 0;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace jk
