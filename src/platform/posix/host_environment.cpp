/*
 * Looks names up in the process environment: an unset one gives nullopt, an empty one an empty
 * string.
 */
#include "platform/posix/host_environment.h"

#include <cstdlib>

namespace jk {

std::optional<std::string> HostEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace jk
