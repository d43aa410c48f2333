#pragma once

#include <windows.h>

#include "platform/host_error.h"

namespace jk {

// The run-time error number for a Windows error code (GetLastError), with
// Windows' own words as the reason.
HostError hostErrorFrom(DWORD code);
// The same for the last error of the calling thread.
HostError lastHostError();
// Success when done, else the last error: for a call that tells only whether
// it worked.
HostError lastHostErrorUnless(bool done);
// The number alone, from the one table.
HostErrorKind errorKindOf(DWORD code);

}  // namespace jk
