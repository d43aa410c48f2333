#pragma once

#include "records/run_time_error.h"

namespace jk {

// The kind whose number the table gives as this one (InternalError when none
// does): for tests that inject a failure by its number.
constexpr HostErrorKind hostErrorKindNumbered(int number) {
  const HostErrorKind kind = runTimeErrorEntry(number).kind;
  return kind != HostErrorKind::None ? kind : HostErrorKind::InternalError;
}

// The number of a host operation's failure (0 when it succeeded).
inline int errorNumberOf(const HostError& e) {
  return errorNumberOf(e.kind);
}

}  // namespace jk
