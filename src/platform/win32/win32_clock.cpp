#include "platform/win32/win32_clock.h"

#include <windows.h>

#include <cstdio>
#include <system_error>

namespace jk {

namespace {

constexpr DWORD kBeepHertz = 800;
constexpr DWORD kBeepMilliseconds = 250;

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

std::string Win32Clock::dateText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%s-%s-%04d", twoDigits(now.wMonth).c_str(),
                twoDigits(now.wDay).c_str(), now.wYear % 10000);
  return text;
}

std::string Win32Clock::timeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return twoDigits(now.wHour) + ":" + twoDigits(now.wMinute);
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

std::string Win32Clock::stamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.wYear % 10000, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  return text;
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

Win32Speaker::~Win32Speaker() {
  if (tone_.joinable()) tone_.join();
}

void Win32Speaker::beep() {
  if (!console_) return;
  // The error screen is drawn while the tone sounds; a tone still sounding
  // is let finish first.
  if (tone_.joinable()) tone_.join();
  try {
    tone_ = std::thread([] { Beep(kBeepHertz, kBeepMilliseconds); });
    sounded_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: the error screen goes on silently.
  }
}

}  // namespace jk
