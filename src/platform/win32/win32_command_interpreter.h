#pragma once

#include <windows.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jk {

// Starts the command interpreter with CreateProcessW and waits for that
// process itself, its output read from a pipe as it comes; once it has
// ended, what is still in the pipe is read and the pipe is closed, even when
// a process it started holds the other end. A signal noted during the wait
// (signal turns non-zero; wake is set with it) ends the process.
class Win32CommandInterpreter : public CommandInterpreter {
 public:
  Win32CommandInterpreter(const volatile std::sig_atomic_t& signal, HANDLE wake)
      : signal_(signal), wake_(wake) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  // A program named with a directory that is not there (53) or is a
  // directory (51); one named without a directory is looked for on the
  // search path only when it is started.
  HostError canStart(const std::string& program) override;
  // cmd.exe reads '/' as the start of a switch and a blank (or , ; = +) as
  // the end of a name: '/' is written as '\', and such a path is quoted.
  std::string commandLinePath(const std::string& path) const override;

 private:
  const volatile std::sig_atomic_t& signal_;
  HANDLE wake_;
};

// The Windows command line: the program in quotes, then the arguments as they
// are, each after one blank. The command interpreter parses its own line, so
// nothing in the arguments is quoted or escaped.
std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace jk
