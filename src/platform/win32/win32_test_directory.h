#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace jk {

// A directory of its own under the temporary directory, for one test of the
// Win32 host. Its name holds the process's number, so that test processes
// run side by side (one shard of the tests each) never meet in one.
inline std::wstring freshTestDirectory(const wchar_t* prefix) {
  static unsigned made = 0;
  wchar_t temp[MAX_PATH];
  if (GetTempPathW(MAX_PATH, temp) == 0) throw std::runtime_error("no temporary directory");
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::wstring path = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId()) +
                        L"-" + std::to_wstring(++made);
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a test directory");
}

}  // namespace jk
