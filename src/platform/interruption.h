#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/forwarding_file_system.h"
#include "platform/platform.h"

namespace jk {

// A run stopped by the sysop or the system (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C, Ctrl-Break or the console closing). Thrown between two
// operations, never inside one, so the door is as a run ended by an error
// leaves it; the stages do not catch it.
struct Interrupted {
  int signal;
};

// The signal that a host's handler noted, 0 while none came. The handler
// does nothing else: the run stops at its next boundary.
extern volatile std::sig_atomic_t gInterruptingSignal;
void noteInterruption(int signal);

// The signal's name without "SIG" ("TERM"), or its number.
std::string signalName(int signal);
// The line for standard error, without "jksysop: " and the line end; done
// says what the run had done and what is left, when that is known.
std::string interruptedNotice(int signal, std::string_view done = {});

// While one is alive a noted signal stops nothing: the run puts the door in
// order (the Index of a completed renumbering) before it stops. The signal
// stays noted and stops the run at the first boundary after.
class InterruptionDeferred {
 public:
  InterruptionDeferred();
  ~InterruptionDeferred();
  InterruptionDeferred(const InterruptionDeferred&) = delete;
  InterruptionDeferred& operator=(const InterruptionDeferred&) = delete;
};

// Checks for a noted signal before each operation is begun. Closing and
// discarding are let through, so that what is open can still be put away.
class InterruptibleFileSystem : public ForwardingFileSystem {
 public:
  InterruptibleFileSystem(FileSystem& files, const volatile std::sig_atomic_t& signal)
      : ForwardingFileSystem(files), signal_(signal) {}

  // Checked too: the host may list a whole directory to answer.
  std::vector<std::string> spellingsOf(const std::string& path) override;

 protected:
  HostError before(const char* operation, std::string_view paths) override;
  HostError before(const char* operation, FileHandle handle) override;

 private:
  const volatile std::sig_atomic_t& signal_;
};

// Checks before and after each pause and wait: a host's pause wakes early when a
// signal comes, and the run stops there rather than at its next file.
class InterruptibleClock : public Clock {
 public:
  InterruptibleClock(Clock& clock, const volatile std::sig_atomic_t& signal)
      : clock_(clock), signal_(signal) {}

  std::string dateText() override { return clock_.dateText(); }
  std::string timeText() override { return clock_.timeText(); }
  void pause(int ticks) override;
  void sleep(int ticks) override;
  std::string stamp() override { return clock_.stamp(); }
  std::int64_t epochSeconds() override { return clock_.epochSeconds(); }

 private:
  Clock& clock_;
  const volatile std::sig_atomic_t& signal_;
};

// No program is started once a signal is noted; one that the host ended
// because a signal came during its wait stops the run as soon as it is gone.
class InterruptibleCommandInterpreter : public CommandInterpreter {
 public:
  InterruptibleCommandInterpreter(CommandInterpreter& commands,
                                  const volatile std::sig_atomic_t& signal)
      : commands_(commands), signal_(signal) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  HostError canStart(const std::string& program) override { return commands_.canStart(program); }
  std::string commandLinePath(const std::string& path) const override {
    return commands_.commandLinePath(path);
  }

 private:
  CommandInterpreter& commands_;
  const volatile std::sig_atomic_t& signal_;
};

}  // namespace jk
