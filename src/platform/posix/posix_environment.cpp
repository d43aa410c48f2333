/*
 * Looks up process environment variables, keeping one that is unset apart from an empty one.
 */
#include "platform/posix/posix_environment.h"

#include <cstdlib>

namespace jk {

std::optional<std::string> PosixEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace jk
