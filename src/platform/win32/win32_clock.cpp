#include "platform/win32/win32_clock.h"

#include <windows.h>

#include <ctime>
#include <system_error>

namespace jk {

namespace {

constexpr DWORD kBeepHertz = 800;
constexpr DWORD kBeepMilliseconds = 250;

}  // namespace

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

void Win32Clock::pause(int ticks) {
  if (watched_) sleep(ticks);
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

}  // namespace jk
