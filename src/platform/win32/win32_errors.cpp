/*
 * Turns Windows error codes into the program's host errors, joining a kind from one fixed table
 * with a reason in the system's own words. The two helpers for the last error read the calling
 * thread's value and pass it on, so they must run straight after the call that failed, before
 * another Windows call can overwrite it.
 */
#include "platform/win32/win32_errors.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/win32/win32_text.h"

namespace jk {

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
  // Compares the code with the first half of each pair; several codes may share a kind, as the two
  // disk-full codes do.
  const auto* found = std::ranges::find(kKinds, code, &std::pair<DWORD, HostErrorKind>::first);
  return found == std::end(kKinds) ? InternalError : found->second;
}

HostError hostErrorFrom(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER Windows makes the buffer and stores its address in text, hence the cast;
  // LocalFree must release it. Inserts such as %1 stay unexpanded, as no arguments are passed.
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
  // Also reached when trimming leaves nothing; code 12345 without a message would give "Windows
  // error 12345".
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return hostFailure(errorKindOf(code), reason);
}

HostError lastHostError() {
  return hostErrorFrom(GetLastError());
}

// When done is true the last error is not read, so a stale code from an earlier call does no harm.
HostError lastHostErrorUnless(bool done) {
  return done ? hostOk() : lastHostError();
}

}  // namespace jk
