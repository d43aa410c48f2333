#pragma once

#include <string>
#include <vector>

#include "console/error_handler.h"
#include "platform/platform.h"

namespace jk {

struct RunResult {
  // 0 after the normal and the no-games ending, the error number after an error.
  int exitStatus = 0;
  // The error that ended the run, and one that struck on the error screen.
  std::vector<RunTimeError> errors;
};

// One whole run, every stage in its order.
RunResult run(Platform& platform, const std::string& commandTail);

}  // namespace jk
