#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace jk {

// Starts another program directly (no shell in between) and waits for that
// program itself, not for whatever it leaves running: its output is handed
// over as it comes, and what is still to be read when it ends. A signal that
// stops the run during the wait ends the program too.
// 53 when the program cannot be found, 7 or 51 when it cannot be started.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // exitStatus: how the program ended, once it was started (128 plus the
  // signal's number when a signal ended it); the run only reports it.
  virtual HostError run(const std::string& program, const std::vector<std::string>& arguments,
                        const std::function<void(std::string_view)>& output, int& exitStatus) = 0;
  // The answer that starting the program would give, without starting it.
  virtual HostError canStart(const std::string& program) = 0;
  // A path as the host's command interpreter must be given it in a command
  // line (quoted, its separators written as the host writes them).
  virtual std::string commandLinePath(const std::string& path) const { return path; }
};

}  // namespace jk
