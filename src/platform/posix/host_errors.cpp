/*
 * Maps errno to the program's run-time error numbers, adds the host's message, and writes whole
 * buffers, leaving in errno the reason for a failure.
 */
#include "platform/posix/host_errors.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jk {

int errorNumberOf(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EROFS:
      return 70;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case EMFILE:
    case ENFILE:
      return 67;
    case EIO:
      return 57;
    case EEXIST:
      return 58;
    case ENAMETOOLONG:
      return 64;
    default:
      // An errno without a case of its own becomes 51.
      return 51;
  }
}

HostError hostErrorOf(int hostErrno) {
  return hostErrorOf(errorNumberOf(hostErrno), hostErrno);
}

HostError hostErrorOf(int number, int hostErrno) {
  return hostFailure(number, hostErrno == 0 ? "no bytes written" : std::strerror(hostErrno));
}

bool writeWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write that returns 0 sets no errno; clearing it avoids reporting an old one, and
      // hostErrorOf words 0 as "no bytes written".
      errno = 0;
      return false;
    }
    // After a partial write only the rest is offered again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace jk
