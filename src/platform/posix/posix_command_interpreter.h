#pragma once

#include <csignal>

#include "platform/platform.h"

namespace jk {

// Starts a program directly with posix_spawn, in a process group of its own:
// no input, its standard output and standard error through one pipe, read as
// it comes. The wait is for the program itself: once it has ended, what is
// still in the pipe is read and the pipe is closed, even when a process it
// left behind holds the other end. A signal noted during the wait (signal
// turns non-zero) ends the program and whatever it started in its group.
class PosixCommandInterpreter : public CommandInterpreter {
 public:
  explicit PosixCommandInterpreter(const volatile std::sig_atomic_t& signal) : signal_(signal) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  // A program that is not there (53), or that exists but cannot be started:
  // not a regular file, or not executable for the run (51).
  HostError canStart(const std::string& program) override;

 private:
  const volatile std::sig_atomic_t& signal_;
};

}  // namespace jk
