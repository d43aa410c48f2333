#include "platform/host_platform.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/quiet_screen.h"
#include "platform/transcript_screen.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_command_interpreter.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_screen.h"
#include "platform/win32/win32_text.h"

namespace jk {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// All of the bytes to a file or a pipe; false when they could not be written.
bool writeWhole(HANDLE handle, std::string_view rest) {
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
        written == 0)
      return false;
    rest.remove_prefix(written);
  }
  return true;
}

// Program bytes to a console as their glyphs, to anything else as they are.
bool writeStandard(DWORD which, const std::string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (isConsole(handle)) {
    std::wstring wide = widen(text);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
          written == 0)
        return false;
      rest.remove_prefix(written);
    }
    return true;
  }
  return writeWhole(handle, text);
}

std::unique_ptr<Screen> makeScreen(HANDLE output, bool console, bool quiet) {
  if (quiet) return std::make_unique<QuietScreen>();
  if (console) return std::make_unique<Win32Screen>(output);
  // A closed or full standard output must not stop the maintenance.
  return std::make_unique<TranscriptScreen>(
      [output](std::string_view text) { (void)writeWhole(output, text); });
}

}  // namespace

struct HostPlatform::Parts {
  explicit Parts(bool quietRun) : quiet(quietRun) {}

  bool quiet;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  bool console = isConsole(output);
  Win32FileSystem files;
  std::unique_ptr<Screen> screenPart = makeScreen(output, console, quiet);
  Screen& screen = *screenPart;
  // Pauses and the beep are for someone watching the screens.
  Win32Clock clock{environmentValue("JKSYSOP_FIXED_CLOCK"), console && !quiet};
  Win32Speaker speaker{console && !quiet};
  Win32CommandInterpreter commands;
  Win32Environment environment;
  Platform platform{files, screen, clock, speaker, commands, environment};
};

HostPlatform::HostPlatform(bool quiet) : parts_(std::make_unique<Parts>(quiet)) {}
HostPlatform::~HostPlatform() = default;

Platform& HostPlatform::platform() {
  return parts_->platform;
}

// Windows files are handles, not descriptors 0 to 2: nothing can take their place.
void openClosedStandardDescriptors() {}

bool HostPlatform::outputIsTerminal() const {
  return parts_->console;
}

std::string HostPlatform::logDateTime() const {
  // The pinned clock is "MM-DD-YYYY HH:MM".
  if (auto fixed = environmentValue("JKSYSOP_FIXED_CLOCK");
      fixed && fixed->size() == 16 && (*fixed)[10] == ' ')
    return fixed->substr(6, 4) + "-" + fixed->substr(0, 2) + "-" + fixed->substr(3, 2) + " " +
           fixed->substr(11, 5) + ":00";
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.wYear % 10000,
                now.wMonth % 100, now.wDay % 100, now.wHour % 100, now.wMinute % 100,
                now.wSecond % 100);
  return text;
}

HostCommandLine hostCommandLine(int, char**) {
  HostCommandLine line;
  line.whole = narrow(commandTailOf(GetCommandLineW()));
  return line;
}

// Windows hands a program its command line whole: the tail is what follows
// the program name, as DOS gave it, not the C runtime's split of it.
std::string commandTail(int, char**) {
  return narrow(commandTailOf(GetCommandLineW()));
}

bool writeStandardOutput(const std::string& text) {
  return writeStandard(STD_OUTPUT_HANDLE, text);
}

bool writeStandardError(const std::string& text) {
  return writeStandard(STD_ERROR_HANDLE, text);
}

}  // namespace jk
