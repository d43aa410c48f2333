#include "platform/win32/win32_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_text.h"

namespace jk {

namespace {

// No sharing mode in DOS's sense: others may read and write the file while it
// is open, as they could on a PC without SHARE.
constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;

HostError badName() {
  return hostFailure(64, "bad file name");
}

// The path as Windows takes it. Wildcards are refused: every path names one
// file, and a directory search must not turn a name into a pattern.
HostError windowsPath(const std::string& path, std::wstring& out) {
  if (path.empty()) return badName();
  if (path.find_first_of(std::string_view("\0*?", 3)) != std::string::npos) return badName();
  out = widen(path);
  std::replace(out.begin(), out.end(), L'/', L'\\');
  return hostOk();
}

// Everything up to the name itself: its directory, or its drive ("C:NAME").
std::wstring directoryPart(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// "Q:..." where the machine has no drive Q.
bool onMissingDrive(const std::wstring& path) {
  wchar_t letter = static_cast<wchar_t>(path.empty() ? 0 : (path[0] | 0x20));
  if (path.size() < 2 || path[1] != L':' || letter < L'a' || letter > L'z') return false;
  wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

HostError failedWith(DWORD code) {
  return hostErrorFrom(code);
}

HostError openFile(const std::wstring& path, DWORD access, DWORD disposition, HANDLE& handle) {
  handle = CreateFileW(path.c_str(), access, kShared, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastHostError();
  return hostOk();
}

// A read-only file is never written, even where the host would let this user
// (wine run by root writes through the attribute).
HostError refuseReadOnly(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return failedWith(ERROR_ACCESS_DENIED);
  return hostOk();
}

// A directory is never opened as a file, whatever Windows would allow.
HostError refuseDirectory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return failedWith(ERROR_ACCESS_DENIED);
  }
  return hostOk();
}

}  // namespace

Win32FileSystem::~Win32FileSystem() {
  for (auto& [number, open] : open_) {
    CloseHandle(open.handle);
    if (!open.replacement.empty()) DeleteFileW(open.replacement.c_str());
  }
}

std::wstring Win32FileSystem::replacementPathOf(const std::wstring& target) {
  return target + L".$$$";
}

FileHandle Win32FileSystem::remember(Open open) {
  FileHandle number = nextHandle_++;
  open_.emplace(number, std::move(open));
  return number;
}

Win32FileSystem::Open* Win32FileSystem::find(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

HostError Win32FileSystem::openForReading(const std::string& path, FileHandle& handle) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  Open open;
  if (HostError e = openFile(name, GENERIC_READ, OPEN_EXISTING, open.handle)) {
    // A file looked for on a drive that does not exist is not found, as DOS
    // reports it; Windows calls it a missing path.
    if (e.number == 76 && onMissingDrive(name)) return failedWith(ERROR_INVALID_DRIVE);
    return e;
  }
  if (HostError e = refuseDirectory(open.handle)) return e;
  handle = remember(std::move(open));
  return hostOk();
}

HostError Win32FileSystem::openForWriting(const std::string& path, FileHandle& handle) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  if (HostError e = refuseReadOnly(name)) return e;
  Open open;
  if (HostError e = openFile(name, GENERIC_WRITE, CREATE_ALWAYS, open.handle)) return e;
  handle = remember(std::move(open));
  return hostOk();
}

HostError Win32FileSystem::openForAppending(const std::string& path, FileHandle& handle) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  if (HostError e = refuseReadOnly(name)) return e;
  Open open;
  if (HostError e = openFile(name, GENERIC_WRITE, OPEN_EXISTING, open.handle)) return e;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(open.handle, zero, nullptr, FILE_END)) {
    HostError e = lastHostError();
    CloseHandle(open.handle);
    return e;
  }
  handle = remember(std::move(open));
  return hostOk();
}

HostError Win32FileSystem::openForReplacing(const std::string& path, FileHandle& handle) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  Open open;
  open.target = name;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(name.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    // A read-only target stays as it is, and nothing is written beside it.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
      return failedWith(ERROR_ACCESS_DENIED);
    // The file keeps the spelling it has.
    open.target = directoryPart(name) + found.cFileName;
  }
  open.replacement = replacementPathOf(open.target);
  if (HostError e = openFile(open.replacement, GENERIC_WRITE, CREATE_ALWAYS, open.handle)) return e;
  handle = remember(std::move(open));
  return hostOk();
}

HostError Win32FileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) {
  got = 0;
  Open* open = find(handle);
  if (open == nullptr) return failedWith(ERROR_INVALID_HANDLE);
  DWORD count = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD read = 0;
  if (!ReadFile(open->handle, buffer, count, &read, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) return hostOk();
    return lastHostError();
  }
  got = read;
  return hostOk();
}

HostError Win32FileSystem::write(FileHandle handle, std::string_view bytes) {
  Open* open = find(handle);
  if (open == nullptr) return failedWith(ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(open->handle, bytes.data(), count, &written, nullptr)) return lastHostError();
    if (written == 0) return hostFailure(61, "the disk took none of the bytes");
    bytes.remove_prefix(written);
  }
  return hostOk();
}

HostError Win32FileSystem::close(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return failedWith(ERROR_INVALID_HANDLE);
  Open open = std::move(it->second);
  open_.erase(it);
  if (open.replacement.empty()) {
    if (!CloseHandle(open.handle)) return lastHostError();
    return hostOk();
  }
  // The new Index file is on the disk whole before it takes the old one's place.
  HostError e;
  if (!FlushFileBuffers(open.handle)) e = lastHostError();
  if (!CloseHandle(open.handle) && !e) e = lastHostError();
  if (!e && !MoveFileExW(open.replacement.c_str(), open.target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    e = lastHostError();
  if (e) DeleteFileW(open.replacement.c_str());
  return e;
}

void Win32FileSystem::discard(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return;
  CloseHandle(it->second.handle);
  if (!it->second.replacement.empty()) DeleteFileW(it->second.replacement.c_str());
  open_.erase(it);
}

HostError Win32FileSystem::changeDirectory(const std::string& hostPath) {
  std::wstring path;
  if (hostPath.empty() || windowsPath(hostPath, path)) return hostFailure(76, "bad directory name");
  if (SetCurrentDirectoryW(path.c_str())) return hostOk();
  DWORD code = GetLastError();
  HostError failure = hostErrorFrom(code);
  // Whatever keeps the name from being a directory here is a path not found.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY ||
      code == ERROR_INVALID_NAME || code == ERROR_INVALID_DRIVE)
    failure.number = 76;
  return failure;
}

HostError Win32FileSystem::lockDirectory() {
  return hostOk();  // TODO
}

HostError Win32FileSystem::identify(FileHandle, FileIdentity& identity) {
  identity = FileIdentity{};  // TODO
  return hostOk();
}

HostError Win32FileSystem::locatePath(const std::string&, PathPlace& place) {
  place = PathPlace{};  // TODO
  return hostOk();
}

HostError Win32FileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  (void)expected;  // TODO
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  // A directory search among ordinary files, as DOS deletes: hidden and system
  // files and directories are not found.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(name.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    return failedWith(code == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : code);
  }
  FindClose(search);
  constexpr DWORD kNotOrdinary =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  if ((found.dwFileAttributes & kNotOrdinary) != 0) return failedWith(ERROR_FILE_NOT_FOUND);
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return failedWith(ERROR_ACCESS_DENIED);
  std::wstring actual = directoryPart(name) + found.cFileName;
  if (!DeleteFileW(actual.c_str())) return lastHostError();
  return hostOk();
}

HostError Win32FileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  std::wstring from;
  std::wstring to;
  if (HostError e = windowsPath(oldPath, from)) return e;
  if (HostError e = windowsPath(newPath, to)) return e;
  // Without MOVEFILE_REPLACE_EXISTING a taken new name fails, in one step.
  if (!MoveFileExW(from.c_str(), to.c_str(), 0)) return lastHostError();
  return hostOk();
}

}  // namespace jk
