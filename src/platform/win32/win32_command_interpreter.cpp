#include <algorithm>
#include <array>

#include "platform/win32/win32_services.h"

namespace jk {

namespace {

// Closes a handle on every way out.
struct OwnedHandle {
  HANDLE handle = nullptr;
  explicit OwnedHandle(HANDLE owned = nullptr) : handle(owned) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }
  void reset() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
  }
};

// A program that cannot be started is not found (53), or there is not
// memory enough to start it; any other reason is an internal error.
HostError startFailure(DWORD code) {
  HostError e = hostErrorFrom(code);
  if (e.kind == HostErrorKind::PathNotFound) e.kind = HostErrorKind::FileNotFound;
  if (e.kind != HostErrorKind::FileNotFound && e.kind != HostErrorKind::OutOfMemory)
    e.kind = HostErrorKind::InternalError;
  return e;
}

// How long the wait sleeps between two looks at the pipe.
constexpr DWORD kLookAgainMs = 20;

// The started process; one still running when the wait is left by an
// exception (or a signal) is ended.
struct RunningProcess {
  OwnedHandle process;
  bool ended = false;
  ~RunningProcess() { stop(); }
  void stop() {
    if (process.handle == nullptr || ended) return;
    TerminateProcess(process.handle, 1);
    WaitForSingleObject(process.handle, INFINITE);
    ended = true;
  }
};

}  // namespace

std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) line += " " + argument;
  return line;
}

std::string Win32CommandInterpreter::commandLinePath(const std::string& path) const {
  std::string written = path;
  std::replace(written.begin(), written.end(), '/', '\\');
  if (written.find_first_of(" \t,;=+") != std::string::npos) written = "\"" + written + "\"";
  return written;
}

HostError Win32CommandInterpreter::canStart(const std::string& program) {
  if (program.empty()) return startFailure(ERROR_FILE_NOT_FOUND);
  if (program.find_first_of("\\/:") == std::string::npos) return hostOk();
  std::wstring name = widen(program);
  DWORD attributes = GetFileAttributesW(name.c_str());
  // CreateProcess adds ".exe" to a program named without an extension.
  std::size_t base = program.find_last_of("\\/:") + 1;
  if (attributes == INVALID_FILE_ATTRIBUTES && program.find('.', base) == std::string::npos)
    attributes = GetFileAttributesW((name + L".exe").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return startFailure(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return startFailure(ERROR_ACCESS_DENIED);
  return hostOk();
}

HostError Win32CommandInterpreter::run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::function<void(std::string_view)>& output,
                                       int& exitStatus) {
  exitStatus = 0;
  if (program.empty()) return startFailure(ERROR_FILE_NOT_FOUND);

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle readEnd;
  OwnedHandle writeEnd;
  if (!CreatePipe(&readEnd.handle, &writeEnd.handle, &inheritable, 0))
    return startFailure(GetLastError());
  // Only the program's end of the pipe is handed down.
  SetHandleInformation(readEnd.handle, HANDLE_FLAG_INHERIT, 0);
  OwnedHandle nothing(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.handle;
  startup.hStdOutput = writeEnd.handle;
  startup.hStdError = writeEnd.handle;

  std::wstring line = widen(commandLineOf(program, arguments));
  PROCESS_INFORMATION process{};
  // No window of its own: a run from the Task Scheduler has no console to show.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return startFailure(GetLastError());
  RunningProcess running{.process = OwnedHandle(process.hProcess)};
  CloseHandle(process.hThread);
  writeEnd.reset();
  nothing.reset();

  // Anonymous pipes cannot be waited on: the wait is on the process (and the
  // wake event), and the pipe is looked at between waits without blocking.
  std::array<char, 4096> buffer;
  bool pipeOpen = true;
  auto readAvailable = [&](DWORD most) -> DWORD {
    DWORD available = 0;
    // A look (or a read) that fails: every writer is gone.
    pipeOpen = PeekNamedPipe(readEnd.handle, nullptr, 0, nullptr, &available, nullptr);
    DWORD want = std::min<DWORD>({available, most, static_cast<DWORD>(buffer.size())});
    DWORD got = 0;
    if (!pipeOpen || want == 0) return 0;
    if (!ReadFile(readEnd.handle, buffer.data(), want, &got, nullptr) || got == 0) {
      pipeOpen = false;
      return 0;
    }
    output(std::string_view(buffer.data(), got));
    return got;
  };
  HANDLE waits[2] = {running.process.handle, wake_};
  DWORD count = wake_ != nullptr ? 2 : 1;
  for (;;) {
    if (signal_ != 0) {
      running.stop();
      break;
    }
    DWORD got = pipeOpen ? readAvailable(static_cast<DWORD>(buffer.size())) : 0;
    DWORD woke = WaitForMultipleObjects(count, waits, FALSE, got > 0 ? 0 : kLookAgainMs);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_FAILED) Sleep(kLookAgainMs);
  }
  // What the program wrote before it ended is in the pipe; a process it
  // started may write on, and is not waited for. One that was stopped is not
  // listened to any more.
  DWORD left = 0;
  if (running.ended || !PeekNamedPipe(readEnd.handle, nullptr, 0, nullptr, &left, nullptr))
    left = 0;
  while (left > 0 && pipeOpen) {
    DWORD got = readAvailable(left);
    if (got == 0) break;
    left -= got;
  }
  running.ended = true;
  DWORD code = 0;
  if (GetExitCodeProcess(running.process.handle, &code)) exitStatus = static_cast<int>(code);
  return hostOk();
}

}  // namespace jk
