#include "platform/posix/posix_services.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/interruption.h"
#include "platform/posix/posix_errors.h"

extern char** environ;

namespace jk {

namespace {

HostError startFailure(int err) {
  HostErrorKind kind = HostErrorKind::InternalError;
  if (err == ENOENT || err == ENOTDIR) kind = HostErrorKind::FileNotFound;
  if (err == ENOMEM) kind = HostErrorKind::OutOfMemory;
  return hostFailure(kind, std::strerror(err));
}

// Starts program with no input and its output and errors into output, in a
// process group of its own (which a stopped run ends as a whole), with the
// signals' usual meaning back (the run ignores SIGPIPE and SIGXFSZ) and mask,
// the run's own, as its signal mask; 0, or the error.
int spawn(const std::string& program, const std::vector<std::string>& arguments, int output,
          const sigset_t& mask, pid_t& pid) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGXFSZ}) sigaddset(&defaults, signal);
  posix_spawn_file_actions_t actions;
  if (int err = posix_spawn_file_actions_init(&actions)) return err;
  posix_spawnattr_t attributes;
  if (int err = posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return err;
  }
  int err = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  if (err == 0) err = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (err == 0) err = posix_spawnattr_setsigmask(&attributes, &mask);
  if (err == 0) err = posix_spawnattr_setpgroup(&attributes, 0);
  if (err == 0)
    err = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  if (err == 0)
    err = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return err;
}

extern "C" void onChildEnded(int) {}

// During the wait the program's end (SIGCHLD) and the signals that stop the
// run are held back except while the wait sleeps, so that none can come
// between the look at what has happened and the sleep: each one wakes it.
struct HeldSignals {
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before);
    // A handler of its own, so that the program's end wakes the sleep (and
    // an inherited SIG_IGN does not take away its exit status).
    struct sigaction action {};
    action.sa_handler = onChildEnded;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, &childBefore);
    sleeping = before;
    sigdelset(&sleeping, SIGCHLD);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals() {
    ::sigaction(SIGCHLD, &childBefore, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  sigset_t before;    // the mask the run had: the program starts with it
  sigset_t sleeping;  // the mask while the wait sleeps
  struct sigaction childBefore {};
};

// The started program; one that is still running when the wait is left by
// an exception is ended with its group, so that nothing outlives the run's
// interest in it.
struct Child {
  pid_t pid = -1;
  bool ended = false;
  int status = 0;

  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  // True once the program has ended and its status is taken.
  bool reap(int options) {
    if (ended) return true;
    pid_t got = retryOnEintr([&] { return ::waitpid(pid, &status, options); });
    // ECHILD: there is nothing left to wait for.
    if (got == pid || got < 0) ended = true;
    return ended;
  }
  // Ends the program and whatever it started in its process group.
  void stop() {
    if (pid < 0 || ended) return;
    if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
    reap(0);
  }
};

}  // namespace

HostError PosixCommandInterpreter::run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::function<void(std::string_view)>& output,
                                       int& exitStatus) {
  exitStatus = 0;
  HeldSignals held;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return startFailure(errno);
  Descriptor readEnd(pipeEnds[0]);
  Descriptor writeEnd(pipeEnds[1]);

  Child child;
  pid_t pid = -1;
  const int err = spawn(program, arguments, writeEnd.fd, held.before, pid);
  if (err == 0) child.pid = pid;
  writeEnd.reset();
  if (err != 0) return startFailure(err);

  // The pipe is read without blocking: the wait sleeps in ppoll alone.
  ::fcntl(readEnd.fd, F_SETFL, ::fcntl(readEnd.fd, F_GETFL) | O_NONBLOCK);
  std::array<char, 4096> buffer;
  bool pipeOpen = true;
  // One read of what is there; false when nothing was.
  auto readOnce = [&](std::size_t most) {
    ssize_t n = retryOnEintr(
        [&] { return ::read(readEnd.fd, buffer.data(), std::min(most, buffer.size())); });
    if (n > 0) {
      output(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      return static_cast<std::size_t>(n);
    }
    if (n == 0 || errno != EAGAIN) pipeOpen = false;  // every writer gone, or the pipe failed
    return std::size_t{0};
  };

  while (!child.reap(WNOHANG) && signal_ == 0) {
    pollfd watch{pipeOpen ? readEnd.fd : -1, POLLIN, 0};
    int ready = ::ppoll(&watch, 1, nullptr, &held.sleeping);
    if (ready > 0 && pipeOpen) {
      readOnce(buffer.size());
    } else if (ready < 0 && errno != EINTR) {
      // The kernel could not sleep on the pipe: look again shortly.
      timespec shortly{0, 10'000'000};
      ::nanosleep(&shortly, nullptr);
    }
  }
  // A signal noted during the wait ends the program and its group.
  const bool stopped = !child.ended;
  child.stop();
  // What the program wrote before it ended is in the pipe; a process it
  // left behind may write on, and is not waited for.
  int waiting = 0;
  if (stopped || ::ioctl(readEnd.fd, FIONREAD, &waiting) != 0) waiting = 0;
  for (auto left = static_cast<std::size_t>(std::max(waiting, 0)); left > 0 && pipeOpen;) {
    const std::size_t got = readOnce(left);
    if (got == 0) break;
    left -= got;
  }

  if (WIFEXITED(child.status))
    exitStatus = WEXITSTATUS(child.status);
  else if (WIFSIGNALED(child.status))
    exitStatus = 128 + WTERMSIG(child.status);
  return hostOk();
}

HostError PosixCommandInterpreter::canStart(const std::string& program) {
  // The checks that posix_spawn's exec makes before it reads the file.
  if (program.empty()) return startFailure(ENOENT);
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0) return startFailure(errno);
  if (!S_ISREG(st.st_mode)) return startFailure(EACCES);
  if (::faccessat(AT_FDCWD, program.c_str(), X_OK, AT_EACCESS) != 0) return startFailure(errno);
  return hostOk();
}

std::tm PosixClock::localTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void PosixClock::sleep(int ticks) {
  if (ticks <= 0) return;
  std::chrono::duration<double> seconds(ticks / kTicksPerSecond);
  sleep_(std::chrono::duration_cast<std::chrono::nanoseconds>(seconds));
}

void PosixClock::sleepUnlessInterrupted(std::chrono::nanoseconds duration) {
  auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec left{static_cast<std::time_t>(whole.count()),
                static_cast<long>((duration - whole).count())};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && gInterruptingSignal == 0) {
  }
}

}  // namespace jk
