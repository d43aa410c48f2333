#pragma once

#include <string>

#include "platform/platform.h"

namespace jk {

// One whole run; returns the exit status: 0 after the normal and the no-games
// ending, the error number after an error.
int run(Platform& platform, const std::string& commandTail);

}  // namespace jk
