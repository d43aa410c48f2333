#include "platform/win32/win32_file_system.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/win32/win32_services.h"

namespace jk {

namespace {

// No sharing mode in DOS's sense: others may read and write the file while it
// is open, as they could on a PC without SHARE.
constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Looking at a file, or deleting it, gets in nobody's way.
constexpr DWORD kSharedAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Held open, unshared, for the whole run; it goes when the run's last handle
// on it closes, however the run ends. The door only uses JUMPKING.* names.
constexpr wchar_t kLockName[] = L".jksysop.lock";
constexpr int kReplacementAttempts = 100;

HostError badName() {
  return hostFailure(HostErrorKind::BadFileName, "bad file name");
}

// The path as Windows takes it. Wildcards are refused: every path names one
// file, and a directory search must not turn a name into a pattern.
HostError windowsPath(const std::string& path, std::wstring& out) {
  if (path.empty() || path.find_first_of(std::string_view("\0*?", 3)) != std::string::npos)
    return badName();
  out = widen(path);
  std::ranges::replace(out, L'/', L'\\');
  return hostOk();
}

// Everything up to the name itself: its directory, or its drive ("C:NAME");
// nothing for a bare name (npos + 1 is 0).
std::wstring directoryPart(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L"\\:") + 1);
}

// "Q:..." where the machine has no drive Q.
bool onMissingDrive(const std::wstring& path) {
  wchar_t letter = static_cast<wchar_t>(path.empty() ? 0 : (path[0] | 0x20));
  if (path.size() < 2 || path[1] != L':' || letter < L'a' || letter > L'z') return false;
  wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

HostError openFile(const std::wstring& path, DWORD access, DWORD disposition, HANDLE& handle,
                   DWORD share = kShared) {
  handle = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  return lastHostErrorUnless(handle != INVALID_HANDLE_VALUE);
}

// Opened only to be looked at: no data access, so no other opener's sharing
// mode is in the way. Directories open too.
HANDLE openToLookAt(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kSharedAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::uint64_t joined(DWORD high, DWORD low) {
  return (std::uint64_t{high} << 32) | low;
}

HostError identityOf(HANDLE handle, FileIdentity& identity, DWORD* attributes = nullptr) {
  identity = FileIdentity{};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return lastHostError();
  identity.known = true;
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = joined(info.nFileIndexHigh, info.nFileIndexLow);
  identity.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  identity.modified = static_cast<std::int64_t>(
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  identity.modifiedSeconds = epochSecondsOf(info.ftLastWriteTime);
  identity.links = info.nNumberOfLinks;
  if (attributes != nullptr) *attributes = info.dwFileAttributes;
  return hostOk();
}

// A text Windows gives into a buffer: get(nullptr, 0) tells the room it
// needs, get(buffer, room) writes it and tells its length; false when either
// fails.
template <typename Get>
bool windowsText(std::wstring& text, Get get) {
  DWORD size = get(nullptr, 0);
  if (size == 0) return false;
  text.assign(size, L'\0');
  DWORD length = get(text.data(), size);
  if (length == 0 || length >= size) return false;
  text.resize(length);
  return true;
}

// The absolute path Windows makes of a name: "." and ".." taken away (never
// above a root), trailing dots and blanks dropped, a device name as \\.\NUL.
HostError fullPathOf(const std::wstring& path, std::wstring& full) {
  return lastHostErrorUnless(windowsText(full, [&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
  }));
}

// The path of the file an open handle leads to, every link followed.
bool finalPathOf(HANDLE handle, std::wstring& path) {
  return windowsText(path, [&](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(handle, buffer, size, VOLUME_NAME_DOS);
  });
}

// An absolute path cut into its directory (a root keeps its backslash) and
// its final name; false when there is no final name.
bool splitFullPath(const std::wstring& full, std::wstring& directory, std::wstring& name) {
  std::size_t cut = full.find_last_of(L'\\');
  if (cut == std::wstring::npos || cut + 1 == full.size()) return false;
  directory = full.substr(0, cut);
  if (!directory.empty() && directory.back() == L':') directory += L'\\';
  name = full.substr(cut + 1);
  return true;
}

// The directory's entry for one name, as a directory search finds it.
bool listed(const std::wstring& path, WIN32_FIND_DATAW& found) {
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A final path as the sysop would type it: \\?\C:\DOOR as C:\DOOR, and
// \\?\UNC\SERVER\SHARE as \\SERVER\SHARE.
std::wstring withoutLongPrefix(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// A device (NUL, CON, a pipe), in no directory of a disk: \\.\NAME or
// \\.\pipe\NAME, but not \\?\C:\..., \\?\UNC\... or \\?\Volume{...}\....
bool isDevicePath(std::wstring_view full) {
  if (!full.starts_with(L"\\\\.\\") && !full.starts_with(L"\\\\?\\")) return false;
  std::wstring_view rest = full.substr(4);
  std::wstring_view first = rest.substr(0, rest.find(L'\\'));
  if (first.size() == 2 && first[1] == L':') return false;
  if (sameNameIgnoringCase(first, L"UNC")) return false;
  return !(first.size() >= 7 && sameNameIgnoringCase(first.substr(0, 7), L"Volume{"));
}

// Six characters that no other replacement in this directory is likely to
// have: the process, the time and a count, mixed. CREATE_NEW settles the rest.
std::wstring uniquePart() {
  static std::uint64_t count = 0;
  std::uint64_t x = (std::uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64() ^
                    (++count * 0x9E3779B97F4A7C15ull);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  constexpr std::wstring_view kDigits = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::wstring part;
  for (int i = 0; i < 6; ++i, x /= kDigits.size()) part += kDigits[x % kDigits.size()];
  return part;
}

// A new file that a killed run left under prefix (".NAME.new"): the prefix
// alone, or "-" and six characters after it.
bool isLeftover(std::wstring_view name, std::wstring_view prefix) {
  if (name.size() < prefix.size() || !sameNameIgnoringCase(name.substr(0, prefix.size()), prefix))
    return false;
  std::wstring_view rest = name.substr(prefix.size());
  return rest.empty() || (rest.size() == 7 && rest[0] == L'-');
}

// Each entry a directory search finds for pattern that is neither a directory
// nor a link: a file of the directory's own.
template <typename Use>
void eachPlainFile(const std::wstring& pattern, Use use) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
      use(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Ordinary files only: a directory or a link of that name is not the run's own.
void removeLeftovers(const std::wstring& directory, const std::wstring& prefix) {
  eachPlainFile(directory + prefix + L"*", [&](const WIN32_FIND_DATAW& found) {
    if (isLeftover(found.cFileName, prefix)) DeleteFileW((directory + found.cFileName).c_str());
  });
}

// Every file the program makes is created new in its target's directory as
// "." + the name of the file at namesake + ".new-" + six characters (after
// what killed runs left under that name is removed), never one that is there
// already nor what a link of that name would lead to; share: whom it is
// opened for meanwhile (never for deleting, so that no other run's sweep
// takes it). temporary: its name, empty on a failure, so that no caller can
// take a name someone else holds for its own.
HostError createNewFile(const std::wstring& directory, const std::wstring& namesake, DWORD access,
                        DWORD share, HANDLE& handle, std::wstring& temporary) {
  const std::wstring baseName = namesake.substr(directoryPart(namesake).size());
  const std::wstring prefix = L"." + baseName + widen(kReplacementSuffix);
  removeLeftovers(directory, prefix);
  for (int attempt = 0; attempt < kReplacementAttempts; ++attempt) {
    temporary = directory + prefix + L"-" + uniquePart();
    handle = CreateFileW(temporary.c_str(), access, share, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return hostOk();
    DWORD code = GetLastError();
    temporary.clear();
    // A directory that is gone, or one that holds no files.
    if (code == ERROR_FILE_NOT_FOUND) code = ERROR_PATH_NOT_FOUND;
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return hostErrorFrom(code);
  }
  return hostErrorFrom(ERROR_FILE_EXISTS);
}

// Flushes a new file, lets check look at it, closes it and gives it the name
// target: in place of what is there (replacing), or only if the name is free.
// attributes, when not 0, are its attributes from then on. On a failure the
// new file is removed.
HostError nameNewFile(HANDLE handle, const std::wstring& temporary, const std::wstring& target,
                      bool replacing, const std::function<HostError()>& check,
                      DWORD attributes = 0) {
  HostError e;
  if (!FlushFileBuffers(handle)) e = lastHostError();
  if (!e && check) e = check();
  if (!CloseHandle(handle) && !e) e = lastHostError();
  if (!e && attributes != 0 && !SetFileAttributesW(temporary.c_str(), attributes))
    e = lastHostError();
  DWORD how = MOVEFILE_WRITE_THROUGH | (replacing ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!e && !MoveFileExW(temporary.c_str(), target.c_str(), how)) e = lastHostError();
  if (e) {
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
  }
  return e;
}

// Every byte, or the reason why not.
HostError writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), count, &written, nullptr)) return lastHostError();
    if (written == 0)
      return hostFailure(HostErrorKind::DiskFull, "the disk took none of the bytes");
    bytes.remove_prefix(written);
  }
  return hostOk();
}

// Not there, or a file rather than a directory: no such directory.
HostError directoryFailure(DWORD code) {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_DIRECTORY) code = ERROR_PATH_NOT_FOUND;
  return hostErrorFrom(code);
}

// To the start or the end of an open file.
HostError seekTo(HANDLE file, DWORD from) {
  LARGE_INTEGER zero{};
  return lastHostErrorUnless(SetFilePointerEx(file, zero, nullptr, from));
}

// A directory search among ordinary files, as DOS deletes and renames: hidden
// and system files and directories are not found, a read-only one is refused.
// Gives the path with the name as the directory spells it.
HostError findOrdinaryFile(const std::string& path, std::wstring& actual, WIN32_FIND_DATAW& found) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  if (!listed(name, found)) {
    DWORD code = GetLastError();
    return hostErrorFrom(code == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : code);
  }
  constexpr DWORD kNotOrdinary =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  if ((found.dwFileAttributes & kNotOrdinary) != 0) return hostErrorFrom(ERROR_FILE_NOT_FOUND);
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return hostErrorFrom(ERROR_ACCESS_DENIED);
  actual = directoryPart(name) + found.cFileName;
  return hostOk();
}

// The file the scan read, opened by the name its directory gives it: still
// that very file (when the scan knew it), and not read-only as the door sees
// it, through a link too. The handle is closed when refused.
HostError openScanned(const std::wstring& actual, DWORD access, DWORD share,
                      const FileIdentity& expected, HANDLE& file, FileIdentity& now) {
  if (HostError e = openFile(actual, access, OPEN_EXISTING, file, share)) return e;
  DWORD attributes = 0;
  HostError e = identityOf(file, now, &attributes);
  if (!e && expected.known && !now.unchanged(expected))
    e = hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  else if (!e && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    e = hostErrorFrom(ERROR_ACCESS_DENIED);
  if (e) CloseHandle(file);
  return e;
}

// Through the handle, so that nothing can take the name in between.
HostError deleteThrough(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return lastHostErrorUnless(
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition));
}

// A Game file that is a symbolic link moves to another volume as the link
// itself: made again there with the same target, then removed.
HostError copyLinkThenDelete(const std::wstring& link, const std::wstring& to) {
  if (!CopyFileExW(link.c_str(), to.c_str(), nullptr, nullptr, nullptr,
                   COPY_FILE_COPY_SYMLINK | COPY_FILE_FAIL_IF_EXISTS)) {
    DWORD code = GetLastError();
    // With the link still there, a name not found is the archive's path.
    if (code == ERROR_FILE_NOT_FOUND && GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
      code = ERROR_PATH_NOT_FOUND;
    return hostErrorFrom(code);
  }
  if (DeleteFileW(link.c_str())) return hostOk();
  HostError e = lastHostError();
  DeleteFileW(to.c_str());
  return e;
}

constexpr DWORD kCopyPiece = 65536;

// Whether two open files hold the same size bytes, read from their start.
HostError sameBytes(HANDLE a, HANDLE b, std::uint64_t size, bool& same) {
  same = false;
  if (HostError e = seekTo(a, FILE_BEGIN)) return e;
  if (HostError e = seekTo(b, FILE_BEGIN)) return e;
  std::vector<char> left(kCopyPiece);
  std::vector<char> right(kCopyPiece);
  std::uint64_t at = 0;
  for (;;) {
    DWORD n = 0;
    DWORD m = 0;
    if (!ReadFile(a, left.data(), kCopyPiece, &n, nullptr)) return lastHostError();
    if (!ReadFile(b, right.data(), n == 0 ? 1 : n, &m, nullptr)) return lastHostError();
    if (n == 0) {
      same = m == 0 && at == size;
      return hostOk();
    }
    if (m != n || std::memcmp(left.data(), right.data(), n) != 0) return hostOk();
    at += n;
  }
}

HostError changedWhileCopied() {
  return hostFailure(HostErrorKind::FileNotFound, "changed while it was copied");
}

// Across volumes: the copy written under a temporary name beside its target,
// with the original's last-write time, flushed, checked against the original
// (held open by the caller, which keeps others from writing it), and only
// then named, never replacing; the original deleted last. Any failure removes
// what was made.
HostError copyThenDelete(HANDLE held, const FileIdentity& original, const std::wstring& source,
                         const std::wstring& to) {
  std::wstring temporary;
  HANDLE copy = INVALID_HANDLE_VALUE;
  // Unshared while it is made.
  if (HostError e = createNewFile(directoryPart(to), source, GENERIC_READ | GENERIC_WRITE, 0, copy,
                                  temporary))
    return e;
  auto failed = [&](HostError e) {
    CloseHandle(copy);
    DeleteFileW(temporary.c_str());
    return e;
  };

  if (HostError e = seekTo(held, FILE_BEGIN)) return failed(e);
  std::vector<char> buffer(kCopyPiece);
  std::uint64_t copied = 0;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(held, buffer.data(), kCopyPiece, &n, nullptr)) return failed(lastHostError());
    if (n == 0) break;
    if (HostError e = writeAll(copy, std::string_view(buffer.data(), n))) return failed(e);
    copied += n;
  }
  // The time of the game's last move, as a move within one volume keeps it.
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(held, &info) ||
      !SetFileTime(copy, nullptr, nullptr, &info.ftLastWriteTime))
    return failed(lastHostError());

  // Whole: the game's size and bytes, the game itself not written meanwhile.
  // From here on the new file is nameNewFile's to close or remove.
  auto check = [&]() -> HostError {
    FileIdentity now;
    FileIdentity written;
    if (HostError e = identityOf(held, now)) return e;
    if (!now.unchanged(original)) return changedWhileCopied();
    if (HostError e = identityOf(copy, written)) return e;
    if (copied != original.size || written.size != original.size)
      return hostFailure(HostErrorKind::DeviceIoError, "the copy is not the size of the file");
    bool same = false;
    if (HostError e = sameBytes(held, copy, original.size, same)) return e;
    if (!same)
      return hostFailure(HostErrorKind::DeviceIoError,
                         "the copy does not hold the bytes of the file");
    return hostOk();
  };
  if (HostError e = nameNewFile(copy, temporary, to, false, check)) return e;

  // The original through a handle on the very file that was copied.
  HANDLE victim = INVALID_HANDLE_VALUE;
  HostError gone =
      openFile(source, DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING, victim, kSharedAll);
  if (!gone) {
    FileIdentity there;
    gone = identityOf(victim, there);
    if (!gone && !there.unchanged(original)) gone = changedWhileCopied();
    if (!gone) gone = deleteThrough(victim);
    CloseHandle(victim);
  }
  if (gone) DeleteFileW(to.c_str());
  return gone;
}

// Reading, writing or appending (see OpenMode).
HostError openPlain(const std::wstring& name, OpenMode mode, HANDLE& handle) {
  bool reading = mode == OpenMode::kRead;
  // A read-only file is never written, even where the host would let this
  // user (wine run by root writes through the attribute).
  DWORD attributes = reading ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return hostErrorFrom(ERROR_ACCESS_DENIED);
  DWORD disposition = mode == OpenMode::kWrite ? CREATE_ALWAYS : OPEN_EXISTING;
  if (HostError e = openFile(name, reading ? GENERIC_READ : GENERIC_WRITE, disposition, handle)) {
    // A file looked for on a drive that does not exist is not found, as DOS
    // reports it; Windows calls it a missing path.
    if (reading && e.kind == HostErrorKind::PathNotFound && onMissingDrive(name))
      return hostErrorFrom(ERROR_INVALID_DRIVE);
    return e;
  }
  // No open waits: what is read must be a file on a disk, what is written may
  // also be a character device (NUL, CON); a pipe or a directory is refused at
  // once.
  DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info;
  bool fits = type == FILE_TYPE_DISK ? GetFileInformationByHandle(handle, &info) &&
                                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
                                     : !reading && type == FILE_TYPE_CHAR;
  HostError e;
  if (!fits)
    e = hostFailure(
        HostErrorKind::AccessDenied,
        reading ? "not a file on a disk" : "neither a file on a disk nor a character device");
  else if (mode == OpenMode::kAppend && type == FILE_TYPE_DISK)
    e = seekTo(handle, FILE_END);
  if (e) CloseHandle(handle);
  return e;
}

// A replacement for the file of that name, created new beside it (see
// createNewFile); the file itself is not touched until it is closed.
HostError openToReplace(const std::wstring& name, Win32OpenFile& open) {
  open.target = name;
  HANDLE old = openToLookAt(name);
  if (old == INVALID_HANDLE_VALUE) {
    // Nothing there yet is fine; a missing directory or any other failure is not.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return lastHostError();
  } else {
    FileIdentity identity;
    DWORD attributes = 0;
    bool looked = !identityOf(old, identity, &attributes);
    bool onDisk = GetFileType(old) == FILE_TYPE_DISK;
    std::wstring finalPath;
    bool link = false;
    WIN32_FIND_DATAW found;
    if (listed(name, found)) {
      link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      // The file keeps the spelling it has.
      open.target = directoryPart(name) + found.cFileName;
    }
    // A link is left in place; the file it leads to is what is replaced.
    if (link && !finalPathOf(old, finalPath)) looked = false;
    CloseHandle(old);
    // A read-only target stays as it is, and nothing is written beside it;
    // only an ordinary file on a disk is ever replaced.
    constexpr DWORD kRefused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
    if (!looked || !onDisk || (attributes & kRefused) != 0)
      return hostErrorFrom(ERROR_ACCESS_DENIED);
    if (link) open.target = finalPath;
    open.attributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (open.attributes == 0) open.attributes = FILE_ATTRIBUTE_NORMAL;
  }
  return createNewFile(directoryPart(open.target), open.target, GENERIC_WRITE, kShared, open.handle,
                       open.replacement);
}

// Closed, and a replacement not yet named removed.
void drop(Win32OpenFile& open) {
  CloseHandle(open.handle);
  if (!open.replacement.empty()) DeleteFileW(open.replacement.c_str());
}

}  // namespace

Win32FileSystem::~Win32FileSystem() {
  for (auto& [number, open] : open_) drop(open);
  if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
}

HostError Win32FileSystem::fileOf(FileHandle handle, HANDLE& file) const {
  auto it = open_.find(handle);
  if (it == open_.end()) return hostErrorFrom(ERROR_INVALID_HANDLE);
  file = it->second.handle;
  return hostOk();
}

HostError Win32FileSystem::open(const std::string& path, OpenMode mode, FileHandle& handle) {
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  Win32OpenFile open;
  HostError e =
      mode == OpenMode::kReplace ? openToReplace(name, open) : openPlain(name, mode, open.handle);
  if (e) return e;
  handle = nextHandle_++;
  open_.emplace(handle, std::move(open));
  return hostOk();
}

HostError Win32FileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) {
  got = 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (HostError e = fileOf(handle, file)) return e;
  DWORD count = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD read = 0;
  if (!ReadFile(file, buffer, count, &read, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) return hostOk();
    return lastHostError();
  }
  got = read;
  return hostOk();
}

HostError Win32FileSystem::write(FileHandle handle, std::string_view bytes) {
  HANDLE file = INVALID_HANDLE_VALUE;
  if (HostError e = fileOf(handle, file)) return e;
  return writeAll(file, bytes);
}

HostError Win32FileSystem::close(FileHandle handle) {
  auto node = open_.extract(handle);
  if (node.empty()) return hostErrorFrom(ERROR_INVALID_HANDLE);
  const Win32OpenFile& open = node.mapped();
  if (open.replacement.empty()) return lastHostErrorUnless(CloseHandle(open.handle));
  // The new Index file is on the disk whole before it takes the old one's
  // place, and looks to the door's tools as the old one did: hidden stays
  // hidden.
  return nameNewFile(open.handle, open.replacement, open.target, true, {}, open.attributes);
}

void Win32FileSystem::discard(FileHandle handle) {
  if (auto node = open_.extract(handle)) drop(node.mapped());
}

HostError Win32FileSystem::changeDirectory(const std::string& hostPath) {
  if (hostPath.empty()) return hostErrorFrom(ERROR_PATH_NOT_FOUND);
  if (SetCurrentDirectoryW(widen(hostPath).c_str())) return hostOk();
  return directoryFailure(GetLastError());
}

HostError Win32FileSystem::lockDirectory() {
  if (lock_ != INVALID_HANDLE_VALUE) return hostOk();
  lock_ = CreateFileW(kLockName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (lock_ != INVALID_HANDLE_VALUE) return hostOk();
  DWORD code = GetLastError();
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
    return hostFailure(HostErrorKind::LockHeld, "another jksysop run holds the door directory");
  return hostErrorFrom(code);
}

HostError Win32FileSystem::identify(FileHandle handle, FileIdentity& identity) {
  identity = FileIdentity{};
  HANDLE file = INVALID_HANDLE_VALUE;
  if (HostError e = fileOf(handle, file)) return e;
  return identityOf(file, identity);
}

HostError Win32FileSystem::locatePath(const std::string& path, PathPlace& place) {
  place = PathPlace{};
  std::wstring name;
  if (HostError e = windowsPath(path, name)) return e;
  std::wstring full;
  if (HostError e = fullPathOf(name, full)) return e;
  std::wstring directory;
  std::wstring finalName;
  if (!splitFullPath(full, directory, finalName)) return badName();
  place.name = narrow(finalName);
  if (isDevicePath(full)) return hostOk();

  HANDLE holder = openToLookAt(directory);
  if (holder == INVALID_HANDLE_VALUE) return directoryFailure(GetLastError());
  DWORD attributes = 0;
  HostError e = identityOf(holder, place.directory, &attributes);
  bool onDisk = GetFileType(holder) == FILE_TYPE_DISK;
  CloseHandle(holder);
  if (!onDisk) {
    place.directory = FileIdentity{};
    return hostOk();
  }
  if (e) return e;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return hostErrorFrom(ERROR_PATH_NOT_FOUND);
  place.directoryName = narrow(directory);

  HANDLE file = openToLookAt(full);
  if (file == INVALID_HANDLE_VALUE) return hostOk();  // nothing there: the name as spelt
  place.exists = !identityOf(file, place.file);
  WIN32_FIND_DATAW found;
  bool inList = listed(full, found);
  if (inList) place.name = narrow(found.cFileName);
  // A link: the place is where the file it leads to is listed.
  std::wstring finalPath;
  if (inList && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      finalPathOf(file, finalPath) && splitFullPath(finalPath, directory, finalName)) {
    place.name = narrow(finalName);
    place.directoryName = narrow(withoutLongPrefix(directory));
    holder = openToLookAt(directory);
    if (holder != INVALID_HANDLE_VALUE) {
      (void)identityOf(holder, place.directory);
      CloseHandle(holder);
    }
  }
  CloseHandle(file);
  return hostOk();
}

HostError Win32FileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  std::wstring actual;
  WIN32_FIND_DATAW found;
  if (HostError e = findOrdinaryFile(path, actual, found)) return e;
  if (!expected.known) return lastHostErrorUnless(DeleteFileW(actual.c_str()));
  // Only the very file that was read, unwritten since. An ordinary file is
  // deleted through the handle that was compared, so nothing can take its
  // name in between; a link of that name is removed by name, as DOS would.
  bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  FileIdentity now;
  if (HostError e = openScanned(actual, FILE_READ_ATTRIBUTES | (link ? 0 : DELETE), kSharedAll,
                                expected, file, now))
    return e;
  HostError e = link ? hostOk() : deleteThrough(file);
  CloseHandle(file);
  if (!e && link && !DeleteFileW(actual.c_str())) e = lastHostError();
  return e;
}

HostError Win32FileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  std::wstring from;
  std::wstring to;
  if (HostError e = windowsPath(oldPath, from)) return e;
  if (HostError e = windowsPath(newPath, to)) return e;
  // Without MOVEFILE_REPLACE_EXISTING a taken new name fails, in one step.
  return lastHostErrorUnless(MoveFileExW(from.c_str(), to.c_str(), 0));
}

// MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces. The file is
// held open meanwhile, which keeps others from writing it or putting another
// file under its name; to another volume it is copied by the program's own
// rule for the files it makes, and a link is moved as the link itself.
HostError Win32FileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                    const std::string& toPath) {
  std::wstring to;
  if (HostError e = windowsPath(toPath, to)) return e;
  std::wstring actual;
  WIN32_FIND_DATAW found;
  if (HostError e = findOrdinaryFile(path, actual, found)) return e;
  HANDLE held = INVALID_HANDLE_VALUE;
  FileIdentity now;
  if (HostError e = openScanned(actual, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, expected,
                                held, now))
    return e;
  HostError e;
  if (!MoveFileExW(actual.c_str(), to.c_str(), 0)) {
    DWORD code = GetLastError();
    if (code != ERROR_NOT_SAME_DEVICE)
      e = hostErrorFrom(code);
    else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      e = copyLinkThenDelete(actual, to);
    else
      e = copyThenDelete(held, now, actual, to);
  }
  CloseHandle(held);
  return e;
}

HostError Win32FileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                    const std::string& directory,
                                    const std::function<bool(const std::string&)>& isCopy,
                                    std::string& copyName) {
  copyName.clear();
  std::wstring actual;
  WIN32_FIND_DATAW found;
  if (HostError e = findOrdinaryFile(path, actual, found)) return e;
  // A game that is a link is archived as the link: no file of the archive,
  // however like the one it leads to, stands for it.
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return hostOk();
  std::wstring holder;
  if (HostError e = windowsPath(directory, holder)) return e;
  if (holder.back() != L'\\' && holder.back() != L':') holder += L'\\';
  DWORD attributes = GetFileAttributesW(holder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return hostErrorFrom(ERROR_PATH_NOT_FOUND);

  HANDLE source = INVALID_HANDLE_VALUE;
  FileIdentity identity;
  if (HostError e = openScanned(actual, GENERIC_READ, kShared, expected, source, identity))
    return e;
  // The size first: most earlier games of the same number differ in it.
  std::vector<std::wstring> candidates;
  eachPlainFile(holder + L"*", [&](const WIN32_FIND_DATAW& file) {
    if (joined(file.nFileSizeHigh, file.nFileSizeLow) == identity.size &&
        isCopy(narrow(file.cFileName)))
      candidates.emplace_back(file.cFileName);
  });
  for (const std::wstring& name : candidates) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (openFile(holder + name, GENERIC_READ, OPEN_EXISTING, copy)) continue;
    FileIdentity there;
    bool same = false;
    if (!identityOf(copy, there) && !there.sameFile(identity) && there.size == identity.size &&
        !sameBytes(source, copy, identity.size, same) && same)
      copyName = narrow(name);
    CloseHandle(copy);
    if (!copyName.empty()) break;
  }
  CloseHandle(source);
  return hostOk();
}

}  // namespace jk
