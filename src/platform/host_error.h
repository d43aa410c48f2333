#pragma once

#include <string>

namespace jk {

// A failure reported by the host, already turned into the program's run-time
// error number. Number 0 means success.
struct HostError {
  int number = 0;
  std::string reason;  // the host's own words, for the sysop's mail

  explicit operator bool() const { return number != 0; }
};

inline HostError hostOk() {
  return {};
}
inline HostError hostFailure(int number, std::string reason) {
  return {number, std::move(reason)};
}

}  // namespace jk
