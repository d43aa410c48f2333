#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"

namespace jk {

// Starts the command interpreter with CreateProcessW and waits for it, its
// output read from a pipe as it comes.
class Win32CommandInterpreter : public CommandInterpreter {
 public:
  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output) override;
};

// The Windows command line: the program in quotes, then the arguments as they
// are, each after one blank. The command interpreter parses its own line, so
// nothing in the arguments is quoted or escaped.
std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace jk
