#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/host_error.h"

namespace jk {

// The host's errno as the seam's error kind. A missing file (53) and a missing directory (76) are
// told apart by the caller, which knows whether the parent directory exists.
HostErrorKind errorKindOf(int hostErrno);
HostError hostErrorOf(int hostErrno);
HostError hostErrorOf(HostErrorKind kind, int hostErrno);

// The result of f, a system call made again while a signal interrupts it.
template <typename F>
auto retryOnEintr(F f) {
  for (;;) {
    auto result = f();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// A descriptor closed when it goes out of scope, or on reset.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Hands all bytes to the descriptor, looping on partial writes and EINTR;
// false when they could not all be written (errno tells why, 0 for a write
// that took nothing).
bool writeWhole(int fd, std::string_view bytes);

}  // namespace jk
