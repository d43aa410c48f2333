#include "platform/interruption.h"

#include <utility>

namespace jk {

volatile std::sig_atomic_t gInterruptingSignal = 0;

namespace {
// How many deferrals are alive: kept here, where alone it is counted.
int gDeferrals = 0;

// The one test of every wrapper: a noted signal, not deferred.
void stopIfNoted(const volatile std::sig_atomic_t& noted) {
  if (int signal = noted; signal != 0 && gDeferrals == 0) throw Interrupted{signal};
}
}  // namespace

InterruptionDeferred::InterruptionDeferred() {
  ++gDeferrals;
}

InterruptionDeferred::~InterruptionDeferred() {
  --gDeferrals;
}

void noteInterruption(int signal) {
  // The first signal is the one reported; a second one changes nothing.
  if (gInterruptingSignal == 0) gInterruptingSignal = signal;
}

std::string signalName(int signal) {
  // The numbers are the same on every POSIX system; Windows's console events
  // are given the numbers of their nearest signals.
  constexpr std::pair<int, const char*> kNames[] = {
      {1, "HUP"}, {2, "INT"}, {15, "TERM"}, {21, "BREAK"}};
  for (const auto& [number, name] : kNames)
    if (number == signal) return name;
  return std::to_string(signal);
}

std::string interruptedNotice(int signal, std::string_view done) {
  std::string name = signalName(signal);
  name =
      name.find_first_not_of("0123456789") == std::string::npos ? "signal " + name : "SIG" + name;
  std::string line = "interrupted by " + name + "; ";
  line += done.empty() ? "the door is consistent: run jksysop again" : done;
  return line;
}

HostError InterruptibleFileSystem::before(const char*, std::string_view) {
  stopIfNoted(signal_);
  return hostOk();
}

HostError InterruptibleFileSystem::before(const char*, FileHandle) {
  stopIfNoted(signal_);
  return hostOk();
}

std::vector<std::string> InterruptibleFileSystem::spellingsOf(const std::string& path) {
  stopIfNoted(signal_);
  return ForwardingFileSystem::spellingsOf(path);
}

void InterruptibleClock::pause(int ticks) {
  stopIfNoted(signal_);
  clock_.pause(ticks);
  stopIfNoted(signal_);
}

void InterruptibleClock::sleep(int ticks) {
  stopIfNoted(signal_);
  clock_.sleep(ticks);
  stopIfNoted(signal_);
}

HostError InterruptibleCommandInterpreter::run(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::function<void(std::string_view)>& output,
                                               int& exitStatus) {
  stopIfNoted(signal_);
  HostError e = commands_.run(program, arguments, output, exitStatus);
  stopIfNoted(signal_);
  return e;
}

}  // namespace jk
