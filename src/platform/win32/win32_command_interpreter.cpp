#include "platform/win32/win32_command_interpreter.h"

#include <windows.h>

#include <array>

#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_text.h"

namespace jk {

namespace {

// Closes a handle on every way out.
struct OwnedHandle {
  HANDLE handle = nullptr;
  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }
  void reset() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
  }
};

HostError startFailure(DWORD code) {
  HostError e = hostErrorFrom(code);
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      e.kind = HostErrorKind::FileNotFound;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      e.kind = HostErrorKind::OutOfMemory;
      break;
    default:
      e.kind = HostErrorKind::InternalError;
  }
  return e;
}

}  // namespace

std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) line += " " + argument;
  return line;
}

HostError Win32CommandInterpreter::run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::function<void(std::string_view)>& output) {
  if (program.empty()) return startFailure(ERROR_FILE_NOT_FOUND);

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle readEnd;
  OwnedHandle writeEnd;
  if (!CreatePipe(&readEnd.handle, &writeEnd.handle, &inheritable, 0))
    return startFailure(GetLastError());
  // Only the program's end of the pipe is handed down.
  SetHandleInformation(readEnd.handle, HANDLE_FLAG_INHERIT, 0);
  OwnedHandle nothing;
  nothing.handle = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr);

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
  OwnedHandle processHandle;
  processHandle.handle = process.hProcess;
  CloseHandle(process.hThread);
  // The pipe ends when the program (and whatever it started) closes its end.
  writeEnd.reset();
  nothing.reset();

  std::array<char, 4096> buffer;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(readEnd.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                  nullptr) ||
        got == 0)
      break;
    output(std::string_view(buffer.data(), got));
  }
  WaitForSingleObject(processHandle.handle, INFINITE);
  return hostOk();
}

}  // namespace jk
