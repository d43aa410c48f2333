#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace jk {

// The process environment, its values as the program's bytes.
class Win32Environment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

}  // namespace jk
