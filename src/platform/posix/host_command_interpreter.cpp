/*
 * Starts a program with posix_spawn, hands its output over in pieces while it runs, and waits for
 * its end. The setup is a chain of steps that share err: the first failure skips the rest, and the
 * pipe is closed before the error is answered. Reading comes before waiting, because a program
 * that fills the pipe would otherwise block and never end.
 */
#include "platform/posix/host_command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace jk {

namespace {

HostError startFailure(int err) {
  HostErrorKind kind = HostErrorKind::InternalError;
  // ENOTDIR means that a part of the path before the last is no directory, so the program cannot
  // be found there either.
  if (err == ENOENT || err == ENOTDIR) kind = HostErrorKind::FileNotFound;
  if (err == ENOMEM) kind = HostErrorKind::OutOfMemory;
  return hostFailure(kind, std::strerror(err));
}

// Frees what posix_spawn needs, on every way out.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  // Destroying an object that was never initialised is undefined, so each flag is set only after
  // its init succeeded.
  bool actionsReady = false;
  bool attributesReady = false;
  ~SpawnSetup() {
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    if (attributesReady) posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

HostError HostCommandInterpreter::run(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::function<void(std::string_view)>& output) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copies that dup2 makes as
  // its output and error do not carry the flag.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return startFailure(errno);

  SpawnSetup setup;
  // The posix_spawn functions return the error number and do not promise to set errno.
  int err = posix_spawn_file_actions_init(&setup.actions);
  if (err == 0) {
    setup.actionsReady = true;
    err = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (err == 0) err = posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDOUT_FILENO);
  if (err == 0) err = posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDERR_FILENO);
  if (err == 0) err = posix_spawnattr_init(&setup.attributes);
  if (err == 0) {
    setup.attributesReady = true;
    // The program gets the signals' usual meaning back (this one ignores SIGPIPE).
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    err = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  }
  if (err == 0) err = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  // The pointers borrow the callers' strings, which outlive the call. By convention the first
  // entry is the program itself, and a null pointer ends the list.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t child = -1;
  if (err == 0)
    err = posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                      environ);
  ::close(pipeEnds[1]);
  if (err != 0) {
    ::close(pipeEnds[0]);
    return startFailure(err);
  }

  std::array<char, 4096> buffer;
  for (;;) {
    ssize_t n = ::read(pipeEnds[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // 0 means that no write end is open any more, which can only happen because this process
    // closed its own after the spawn.
    if (n <= 0) break;
    output(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(pipeEnds[0]);

  int status = 0;
  // Collects the ended child, so that it does not stay behind as a zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Success means that the program was started; its exit status plays no part.
  return hostOk();
}

}  // namespace jk
