#pragma once

#include "platform/platform.h"

namespace jk {

// The process environment as the host hands it over.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

}  // namespace jk
