#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace jk {

// Starts another program directly (no shell in between) and waits for it; its
// output is handed over as it comes. The exit status is not looked at.
// 53 when the program cannot be found, 7 or 51 when it cannot be started.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  virtual HostError run(const std::string& program, const std::vector<std::string>& arguments,
                        const std::function<void(std::string_view)>& output) = 0;
};

}  // namespace jk
