#include "platform/interruption.h"

namespace jk {

volatile std::sig_atomic_t gInterruptingSignal = 0;

namespace {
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
  switch (signal) {
    case 1:
      return "HUP";
    case 2:
      return "INT";
    case 15:
      return "TERM";
    case 21:
      return "BREAK";
    default:
      return std::to_string(signal);
  }
}

std::string interruptedNotice(int signal, std::string_view done) {
  std::string name = signalName(signal);
  name =
      name.find_first_not_of("0123456789") == std::string::npos ? "signal " + name : "SIG" + name;
  std::string line = "interrupted by " + name + "; ";
  line += done.empty() ? "the door is consistent: run jksysop again" : done;
  return line;
}

void InterruptibleFileSystem::check() const {
  stopIfNoted(signal_);
}

HostError InterruptibleFileSystem::changeDirectory(const std::string& hostPath) {
  check();
  return files_.changeDirectory(hostPath);
}

HostError InterruptibleFileSystem::lockDirectory() {
  check();
  return files_.lockDirectory();
}

HostError InterruptibleFileSystem::openForReading(const std::string& path, FileHandle& handle) {
  check();
  return files_.openForReading(path, handle);
}

HostError InterruptibleFileSystem::openForWriting(const std::string& path, FileHandle& handle) {
  check();
  return files_.openForWriting(path, handle);
}

HostError InterruptibleFileSystem::openForAppending(const std::string& path, FileHandle& handle) {
  check();
  return files_.openForAppending(path, handle);
}

HostError InterruptibleFileSystem::openForReplacing(const std::string& path, FileHandle& handle) {
  check();
  return files_.openForReplacing(path, handle);
}

HostError InterruptibleFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                        std::size_t& got) {
  check();
  return files_.read(handle, buffer, size, got);
}

HostError InterruptibleFileSystem::write(FileHandle handle, std::string_view bytes) {
  check();
  return files_.write(handle, bytes);
}

HostError InterruptibleFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  check();
  return files_.identify(handle, identity);
}

HostError InterruptibleFileSystem::locatePath(const std::string& path, PathPlace& place) {
  check();
  return files_.locatePath(path, place);
}

std::vector<std::string> InterruptibleFileSystem::spellingsOf(const std::string& path) {
  check();
  return files_.spellingsOf(path);
}

HostError InterruptibleFileSystem::deleteFile(const std::string& path,
                                              const FileIdentity& expected) {
  check();
  return files_.deleteFile(path, expected);
}

HostError InterruptibleFileSystem::renameFile(const std::string& oldPath,
                                              const std::string& newPath) {
  check();
  return files_.renameFile(oldPath, newPath);
}

// A question about a file already open changes nothing: no check.
std::string InterruptibleFileSystem::nameOf(FileHandle handle) {
  return files_.nameOf(handle);
}

HostError InterruptibleFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                            const std::string& toPath) {
  check();
  return files_.moveFile(path, expected, toPath);
}

HostError InterruptibleFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                            const std::string& directory,
                                            const std::function<bool(const std::string&)>& isCopy,
                                            std::string& copyName) {
  check();
  return files_.findCopy(path, expected, directory, isCopy, copyName);
}

void InterruptibleClock::check() const {
  stopIfNoted(signal_);
}

void InterruptibleClock::pause(int ticks) {
  check();
  clock_.pause(ticks);
  check();
}

void InterruptibleClock::sleep(int ticks) {
  check();
  clock_.sleep(ticks);
  check();
}

void InterruptibleCommandInterpreter::check() const {
  stopIfNoted(signal_);
}

HostError InterruptibleCommandInterpreter::run(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::function<void(std::string_view)>& output,
                                               int& exitStatus) {
  check();
  HostError e = commands_.run(program, arguments, output, exitStatus);
  check();
  return e;
}

}  // namespace jk
