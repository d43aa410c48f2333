#include "platform/host_platform.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/console_decision.h"
#include "platform/interruption.h"
#include "platform/pinned_clock.h"
#include "platform/quiet_screen.h"
#include "platform/transcript_screen.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_command_interpreter.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_errors.h"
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

// Lines of a file or a pipe end in CR LF, as Windows's text files do: a line
// end the program writes as LF gets its CR here, where every byte for standard
// output and standard error passes, so no text (a transcript, --help, an error
// line) can leave with a bare LF. A CR LF already there stays as it is.
std::string textFileLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  char previous = '\0';
  for (char c : text) {
    if (c == '\n' && previous != '\r') lines += '\r';
    lines += c;
    previous = c;
  }
  return lines;
}

// UTF-8 text to a console as its characters (a console takes LF as a new
// line), to anything else as the lines of a text file.
bool writeUtf8(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (!isConsole(handle)) return writeWhole(handle, textFileLines(text));
  std::wstring wide = widenUtf8(text);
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

// The one way a line of the program's text reaches standard output or error:
// its bytes as the PC's glyphs, then the line end.
HostError writeLine(DWORD which, std::string_view line) {
  std::string text = toUtf8(line);
  text += '\n';
  return writeUtf8(which, text) ? hostOk() : lastHostError();
}

// The console can show the screens when its window holds all of the PC's
// 80 x 25; a smaller one gets the transcript, as a file does.
ConsoleDecision consoleDecision(HANDLE output, bool console) {
  ConsoleFacts facts;
  facts.terminal = console;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console && GetConsoleScreenBufferInfo(output, &info)) {
    facts.columns = info.srWindow.Right - info.srWindow.Left + 1;
    facts.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  return decideConsole(facts);
}

// Text that is UTF-8 already (the transcript's glyphs) to standard output.
HostError writeToOutput(std::string_view text) {
  return writeUtf8(STD_OUTPUT_HANDLE, text) ? hostOk() : lastHostError();
}

std::unique_ptr<Screen> makeScreen(HANDLE output, bool draws, bool quiet) {
  if (quiet) return std::make_unique<QuietScreen>();
  if (draws) return std::make_unique<Win32Screen>(output);
  return std::make_unique<TranscriptScreen>(writeToOutput);
}

// Set when the run is interrupted, so that a pause ends at once.
HANDLE gWake = nullptr;

// Ctrl-C and Ctrl-Break stop the run as SIGINT and SIGBREAK do; the console
// closing, logging off or shutting down as SIGHUP. Windows ends the process
// when the handler of a closing returns, so that one waits for the run to
// put its files away (the process ends when main returns).
BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      noteInterruption(2);
      break;
    case CTRL_BREAK_EVENT:
      noteInterruption(21);
      break;
    default:
      noteInterruption(1);
  }
  if (gWake) SetEvent(gWake);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(4000);
  return TRUE;
}

}  // namespace

struct HostPlatform::Services {
  explicit Services(bool quietRun) : quiet(quietRun) {}

  bool quiet;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  bool console = isConsole(output);
  ConsoleDecision decision = quiet ? ConsoleDecision{} : consoleDecision(output, console);
  std::optional<std::string> outputFailure;
  // The screen outlives the files: an interrupted run's open files are put
  // away before the console is given back.
  std::unique_ptr<Screen> screenPart = makeScreen(output, decision.drawsScreens, quiet);
  Screen& screen = *screenPart;
  Win32FileSystem hostFiles;
  InterruptibleFileSystem files{hostFiles, gInterruptingSignal};
  // Pauses and the beep are for someone watching the screens.
  Win32Clock hostClock{decision.drawsScreens, gWake};
  std::optional<PinnedClock> pinnedClock =
      PinnedClock::pinnedBy(hostClock, environmentValue("JKSYSOP_FIXED_CLOCK"));
  InterruptibleClock clock{pinnedClock ? static_cast<Clock&>(*pinnedClock) : hostClock,
                           gInterruptingSignal};
  Win32Speaker speaker{decision.drawsScreens};
  Win32CommandInterpreter hostCommands{gInterruptingSignal, gWake};
  InterruptibleCommandInterpreter commands{hostCommands, gInterruptingSignal};
  Win32Environment environment;
  Platform platform{files, screen, clock, speaker, commands, environment};
};

HostPlatform::HostPlatform(bool quiet) {
  if (!gWake) gWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  services_ = std::make_unique<Services>(quiet);
}

HostPlatform::~HostPlatform() = default;

Platform& HostPlatform::platform() {
  return services_->platform;
}

// Windows files are handles, not descriptors 0 to 2: nothing can take their place.
void openClosedStandardDescriptors() {}

bool HostPlatform::drawsScreens() const {
  return services_->decision.drawsScreens;
}

const std::string& HostPlatform::consoleNotice() const {
  return services_->decision.notice;
}

std::string HostPlatform::logDateTime() const {
  return logDateTimeOf(services_->clock.stamp());
}

void HostPlatform::writeOutputLine(std::string_view line) {
  // After a failure nothing more is written: what comes later would follow a gap.
  if (outputFailure()) return;
  if (HostError e = writeLine(STD_OUTPUT_HANDLE, line)) services_->outputFailure = e.reason;
}

std::optional<std::string> HostPlatform::outputFailure() const {
  if (auto* transcript = dynamic_cast<const TranscriptScreen*>(services_->screenPart.get()))
    if (transcript->failure()) return transcript->failure();
  return services_->outputFailure;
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

bool writeStandardOutputLine(std::string_view line) {
  return !writeLine(STD_OUTPUT_HANDLE, line);
}

bool writeStandardErrorLine(std::string_view line) {
  return !writeLine(STD_ERROR_HANDLE, line);
}

}  // namespace jk
