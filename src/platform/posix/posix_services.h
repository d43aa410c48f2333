#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace jk {

// The host's services besides its files: the clock, the programs it starts,
// and the terminal that mirrors the PC screen.

// The host's local date and time. Pauses only make sense for someone
// watching a terminal; a transcript run does not wait.
class PosixClock : public LocalTimeClock {
 public:
  // Sleeps for about the duration; it may return early when a signal came.
  using Sleep = std::function<void(std::chrono::nanoseconds)>;

  explicit PosixClock(bool waits, Sleep sleep = sleepUnlessInterrupted)
      : waits_(waits), sleep_(std::move(sleep)) {}

  void pause(int ticks) override {
    if (waits_) sleep(ticks);
  }
  void sleep(int ticks) override;
  std::int64_t epochSeconds() override { return std::time(nullptr); }

  // nanosleep, resumed after a signal unless the signal stops the run.
  static void sleepUnlessInterrupted(std::chrono::nanoseconds duration);

 private:
  std::tm localTime() override;

  bool waits_;
  Sleep sleep_;
};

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

// The PC screen mirrored live on a terminal with ANSI sequences: after each
// operation the changed cells are drawn and the cursor is put where the PC's
// would be. Glyphs go out as UTF-8, so no byte from a file is a control.
class TerminalOutput : public ScreenOutput {
 public:
  TerminalOutput(int fd, bool colour) : fd_(fd), colourShown_(colour) {}

  void changed(int row, int column) override { changed_[row - 1][column - 1] = true; }
  void clearing(const ScreenModel& model) override;
  void show(const ScreenModel& model) override;
  // A run that stopped early (interrupted) leaves the terminal as a shell
  // wants it: attributes reset, cursor shown, below what was drawn.
  void end(const ScreenModel& model, bool finished) override;

  // The SGR sequence that shows a PC colour number.
  static std::string colourSequence(int colour);

 private:
  std::array<std::array<bool, kScreenColumns>, kScreenRows> changed_{};
  int fd_;
  bool colourShown_;
  int shownColour_ = -1;  // the colour the terminal has now, -1 unknown
  std::string pending_;   // to go out before the next cells
};

}  // namespace jk
