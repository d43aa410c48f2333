#pragma once

#include "platform/command_interpreter.h"

namespace jk {

// Starts a program directly with posix_spawn: no input, its standard output
// and standard error through one pipe, read as it comes.
class HostCommandInterpreter : public CommandInterpreter {
 public:
  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output) override;
};

}  // namespace jk
