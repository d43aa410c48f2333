#pragma once

#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace jk {

// The one table from the host's errno to the program's run-time error
// numbers. A missing file (53) and a missing directory (76) are told apart
// by the caller, which knows whether the parent directory exists.
int errorNumberOf(int hostErrno);
HostError hostErrorOf(int hostErrno);
HostError hostErrorOf(int number, int hostErrno);

// Hands all bytes to the descriptor, looping on partial writes and EINTR;
// false when they could not all be written (errno tells why, 0 for a write
// that took nothing).
bool writeWhole(int fd, std::string_view bytes);

}  // namespace jk
