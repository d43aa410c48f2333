#include "platform/win32/win32_errors.h"

#include <string>

#include "platform/win32/win32_text.h"

namespace jk {

HostErrorKind errorKindOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return HostErrorKind::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
      return HostErrorKind::PathNotFound;
    case ERROR_ACCESS_DENIED:
      return HostErrorKind::AccessDenied;
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return HostErrorKind::PermissionDenied;
    case ERROR_NOT_READY:
      return HostErrorKind::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
      return HostErrorKind::DiskMediaError;
    case ERROR_OUT_OF_PAPER:
      return HostErrorKind::OutOfPaper;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return HostErrorKind::DiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
      return HostErrorKind::TooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return HostErrorKind::OutOfMemory;
    case ERROR_GEN_FAILURE:
      return HostErrorKind::DeviceIoError;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return HostErrorKind::FileAlreadyExists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return HostErrorKind::BadFileName;
    default:
      return HostErrorKind::InternalError;
  }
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
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                              words.back() == L' ' || words.back() == L'.'))
      words.pop_back();
    reason = narrow(words);
  }
  if (text != nullptr) LocalFree(text);
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return hostFailure(errorKindOf(code), reason);
}

HostError lastHostError() {
  return hostErrorFrom(GetLastError());
}

}  // namespace jk
