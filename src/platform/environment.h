#pragma once

#include <optional>
#include <string>

namespace jk {

// The process environment (COMSPEC and the host's own settings).
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

}  // namespace jk
