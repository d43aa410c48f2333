#include "platform/host_platform.h"

#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/interruption.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_services.h"

namespace jk {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// All of the text, through WriteFile to a file or a pipe or WriteConsoleW to
// a console (alike but for what their last argument is for), each of which
// may take less than it was given; false when it could not be written.
template <typename Text, typename Reserved>
bool writeWhole(BOOL(WINAPI* write)(HANDLE, const void*, DWORD, DWORD*, Reserved*), HANDLE handle,
                const Text& text) {
  std::basic_string_view<typename Text::value_type> rest = text;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!write(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

// UTF-8 text to a console as its characters (a console takes LF as a new
// line), to anything else as the lines of a text file.
HostError writeUtf8(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return lastHostError();
  if (!isConsole(handle))
    return lastHostErrorUnless(writeWhole(WriteFile, handle, textFileLines(text)));
  return lastHostErrorUnless(writeWhole(WriteConsoleW, handle, widenUtf8(text)));
}

// Set when the run is interrupted, so that a pause ends at once.
HANDLE gWake = nullptr;

// Ctrl-C and Ctrl-Break stop the run as SIGINT and SIGBREAK do; the console
// closing, logging off or shutting down as SIGHUP. Windows ends the process
// when the handler of a closing returns, so that one waits for the run to
// put its files away (the process ends when main returns).
BOOL WINAPI onConsoleEvent(DWORD event) {
  noteInterruption(event == CTRL_C_EVENT ? 2 : event == CTRL_BREAK_EVENT ? 21 : 1);
  if (gWake) SetEvent(gWake);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(4000);
  return TRUE;
}

}  // namespace

HostPlatform::Parts HostPlatform::hostParts(bool quiet) {
  if (!gWake) gWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  Parts parts;
  parts.environment = std::make_unique<Win32Environment>();
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // The console can show the screens when its window holds all of the PC's
  // 80 x 25; a smaller one gets the transcript, as a file does. A quiet run
  // has no console at all.
  ConsoleFacts facts;
  facts.terminal = !quiet && isConsole(output);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (facts.terminal && GetConsoleScreenBufferInfo(output, &info)) {
    facts.columns = info.srWindow.Right - info.srWindow.Left + 1;
    facts.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  parts.console = decideConsole(facts);
  // Pauses and the beep are for someone watching the screens.
  bool watched = parts.console.drawsScreens;
  if (watched) parts.drawing = std::make_unique<ConsoleOutput>(output);
  parts.files = std::make_unique<Win32FileSystem>();
  parts.clock = std::make_unique<Win32Clock>(watched, gWake);
  parts.speaker = std::make_unique<Win32Speaker>(watched);
  parts.commands = std::make_unique<Win32CommandInterpreter>(gInterruptingSignal, gWake);
  // Text that is UTF-8 already (the transcript's glyphs) to standard output.
  parts.writeOutput = [](std::string_view text) { return writeUtf8(STD_OUTPUT_HANDLE, text); };
  return parts;
}

HostPlatform::HostPlatform(bool quiet) : HostPlatform(hostParts(quiet), quiet) {}

// Windows files are handles, not descriptors 0 to 2: nothing can take their place.
void openClosedStandardDescriptors() {}

HostCommandLine hostCommandLine(int, char**) {
  return {.arguments = {}, .whole = narrow(commandTailOf(GetCommandLineW()))};
}

// The one way a line of the program's text reaches standard output or error:
// its bytes as the PC's glyphs, then the line end.
bool writeStandardOutputLine(std::string_view line) {
  return !writeUtf8(STD_OUTPUT_HANDLE, toUtf8(line) + '\n');
}

bool writeStandardErrorLine(std::string_view line) {
  return !writeUtf8(STD_ERROR_HANDLE, toUtf8(line) + '\n');
}

}  // namespace jk
