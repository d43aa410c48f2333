#include "platform/win32/win32_services.h"

#include <algorithm>
#include <ctime>
#include <ranges>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/code_page_437.h"

namespace jk {

namespace {

// The run-time error number alone for a Windows error code.
HostErrorKind errorKindOf(DWORD code) {
  using enum HostErrorKind;
  // Every Windows code the program tells apart; any other is an internal error.
  static constexpr std::pair<DWORD, HostErrorKind> kKinds[] = {
      {ERROR_FILE_NOT_FOUND, FileNotFound},
      {ERROR_INVALID_DRIVE, FileNotFound},
      {ERROR_PATH_NOT_FOUND, PathNotFound},
      {ERROR_ACCESS_DENIED, AccessDenied},
      {ERROR_WRITE_PROTECT, PermissionDenied},
      {ERROR_SHARING_VIOLATION, PermissionDenied},
      {ERROR_LOCK_VIOLATION, PermissionDenied},
      {ERROR_NOT_READY, DiskNotReady},
      {ERROR_CRC, DiskMediaError},
      {ERROR_SECTOR_NOT_FOUND, DiskMediaError},
      {ERROR_OUT_OF_PAPER, OutOfPaper},
      {ERROR_DISK_FULL, DiskFull},
      {ERROR_HANDLE_DISK_FULL, DiskFull},
      {ERROR_TOO_MANY_OPEN_FILES, TooManyFiles},
      {ERROR_NOT_ENOUGH_MEMORY, OutOfMemory},
      {ERROR_OUTOFMEMORY, OutOfMemory},
      {ERROR_GEN_FAILURE, DeviceIoError},
      {ERROR_ALREADY_EXISTS, FileAlreadyExists},
      {ERROR_FILE_EXISTS, FileAlreadyExists},
      {ERROR_INVALID_NAME, BadFileName},
      {ERROR_BAD_PATHNAME, BadFileName},
      {ERROR_FILENAME_EXCED_RANGE, BadFileName}};
  const auto* found = std::ranges::find(kKinds, code, &std::pair<DWORD, HostErrorKind>::first);
  return found == std::end(kKinds) ? InternalError : found->second;
}

constexpr DWORD kBeepHertz = 800;
constexpr DWORD kBeepMilliseconds = 250;

// The console's attribute for a PC colour: the same four bits, on black. The
// console cannot blink, so colours 16 and up show steady.
WORD attributeOf(int colour) {
  return static_cast<WORD>(colour & 0x0F);
}

}  // namespace

std::wstring widen(std::string_view bytes) {
  std::wstring out(bytes.size(), L'\0');
  std::ranges::transform(bytes, out.begin(), [](char b) {
    auto byte = static_cast<unsigned char>(b);
    return byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(glyphOf(byte));
  });
  return out;
}

std::wstring widenUtf8(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string narrow(std::wstring_view text) {
  constexpr auto kHighBytes = std::views::iota(0x80, 0x100);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ++i;  // one '?' per character
    auto byte = std::ranges::find(kHighBytes, static_cast<char32_t>(c),
                                  [](int b) { return glyphOf(static_cast<unsigned char>(b)); });
    out += byte == kHighBytes.end() ? '?' : static_cast<char>(*byte);
  }
  return out;
}

std::wstring commandTailOf(std::wstring_view commandLine) {
  // The program name ends at the closing quote when it is quoted, else at the
  // first blank; the C runtime reads it the same way.
  std::size_t end = commandLine.find_first_of(L" \t");
  if (commandLine.starts_with(L'"')) {
    std::size_t close = commandLine.find(L'"', 1);
    end = close == std::wstring_view::npos ? close : close + 1;
  }
  std::size_t tail = commandLine.find_first_not_of(L" \t", end);
  return tail == std::wstring_view::npos ? std::wstring() : std::wstring(commandLine.substr(tail));
}

HostError hostErrorFrom(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::string reason;
  if (length != 0 && text != nullptr) {
    std::wstring words(text, length);
    // Windows' sentence without its full stop and line end.
    words.erase(words.find_last_not_of(L"\r\n .") + 1);
    reason = narrow(words);
  }
  if (text != nullptr) LocalFree(text);
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return hostFailure(errorKindOf(code), reason);
}

std::tm Win32Clock::localTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::tm local{};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  return local;
}

void Win32Clock::sleep(int ticks) {
  if (ticks <= 0) return;
  auto milliseconds = static_cast<DWORD>(ticks * 1000.0 / kTicksPerSecond + 0.5);
  if (wake_)
    WaitForSingleObject(wake_, milliseconds);
  else
    Sleep(milliseconds);
}

std::int64_t epochSecondsOf(const FILETIME& time) {
  constexpr std::int64_t kUnitsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const auto units =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  return units / kUnitsPerSecond - kSecondsFrom1601To1970;
}

std::int64_t Win32Clock::epochSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return epochSecondsOf(now);
}

void Win32Speaker::beep() {
  if (!console_) return;
  // The error screen is drawn while the tone sounds; a tone still sounding
  // is let finish first.
  if (tone_.joinable()) tone_.join();
  try {
    tone_ = std::jthread([] { Beep(kBeepHertz, kBeepMilliseconds); });
    sounded_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: the error screen goes on silently.
  }
}

std::optional<std::string> Win32Environment::get(const std::string& name) const {
  std::wstring wideName = widen(name);
  // The room the value needs with its terminating NUL; zero when it is not set
  // (and, on some Windows, when it is set but empty).
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(size == 0 ? 0 : GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
  return narrow(value);
}

ConsoleOutput::ConsoleOutput(HANDLE output) : output_(output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output_, &info)) origin_ = {info.srWindow.Left, info.srWindow.Top};
}

void ConsoleOutput::changed(int row, int column) {
  Dirty& d = dirty_[row - 1];
  d.first = std::min(d.first, column);
  d.last = std::max(d.last, column);
}

void ConsoleOutput::show(const ScreenModel& model) {
  for (int r = 1; r <= kScreenRows; ++r) {
    Dirty& d = dirty_[r - 1];
    if (d.last == 0) continue;
    std::vector<CHAR_INFO> cells;
    for (int c = d.first; c <= d.last; ++c) {
      const ScreenCell& cell = model.cell(r, c);
      cells.push_back({{static_cast<WCHAR>(glyphOf(cell.character))}, attributeOf(cell.colour)});
    }
    COORD size{static_cast<SHORT>(cells.size()), 1};
    SMALL_RECT area{
        static_cast<SHORT>(origin_.X + d.first - 1), static_cast<SHORT>(origin_.Y + r - 1),
        static_cast<SHORT>(origin_.X + d.last - 1), static_cast<SHORT>(origin_.Y + r - 1)};
    WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &area);
    d = Dirty{};
  }
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + model.column() - 1),
                                          static_cast<SHORT>(origin_.Y + model.row() - 1)});
}

void ConsoleOutput::clearing(const ScreenModel& model) {
  // The screen is the console window as it is now; what the window held
  // before is cleared with it.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    origin_ = {info.srWindow.Left, info.srWindow.Top};
    DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
      DWORD done = 0;
      COORD at{info.srWindow.Left, y};
      FillConsoleOutputCharacterW(output_, L' ', width, at, &done);
      FillConsoleOutputAttribute(output_, attributeOf(model.colour()), width, at, &done);
    }
  }
  dirty_.fill(Dirty{1, kScreenColumns});
}

void ConsoleOutput::end(const ScreenModel& model, bool finished) {
  show(model);
  if (finished) return;
  int last = model.lastFilledRow();
  if (model.column() > 1) last = std::max(last, model.row());
  SetConsoleCursorPosition(output_, COORD{origin_.X, static_cast<SHORT>(origin_.Y + last)});
}

}  // namespace jk
