/*
 * An in-memory file system that answers with the host errors a real one would give. Files sit in a
 * sorted map under their path with forward slashes, directories in a set, and open handles in a
 * table that refers to files by key. Operations on a path check its directory first, then look for
 * an existing file in any spelling, and fall back on the spelling given when they may create one.
 * Ids and a running modification count let deletion, moving and the search for copies notice a
 * file that changed since it was identified. Tests set the scene through add, link and file, which
 * skip those checks.
 */
#include "platform/fake/fake_file_system.h"

#include <algorithm>
#include <stdexcept>

namespace jk {

namespace {

// Keys are stored in this form, so a path has to pass through here before it is looked up.
std::string normalise(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// "SUB/A.TXT" gives "SUB"; a bare name gives the empty string, which stands for the current
// directory.
std::string directoryOf(const std::string& key) {
  auto slash = key.rfind('/');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

}  // namespace

// Replaces an existing entry outright and gives it a new id, so an identity taken earlier no
// longer fits the file under this name.
void FakeFileSystem::add(const std::string& path, std::string bytes) {
  File& f = files_[normalise(path)] = File{std::move(bytes)};
  f.id = nextId_++;
  f.modified = now_++;
}

void FakeFileSystem::link(const std::string& existing, const std::string& newPath) {
  // The copied entry keeps the id, and by that identityOf counts the two names as links to one
  // file.
  files_[normalise(newPath)] = file(existing);
}

// A file that has an id keeps it, so writing in place changes the modification count but not which
// file it is. The count is no time of day; modifiedSeconds is left alone.
void FakeFileSystem::touch(File& f) {
  if (f.id == 0) f.id = nextId_++;
  f.modified = now_++;
}

FileIdentity FakeFileSystem::identityOf(const std::string& key) const {
  FileIdentity identity;
  auto it = files_.find(key);
  // A missing file is no error here: its identity comes back without being marked as known.
  if (it == files_.end()) return identity;
  identity.known = true;
  identity.volume = 1;
  identity.file = it->second.id;
  identity.size = it->second.bytes.size();
  identity.modified = it->second.modified;
  identity.modifiedSeconds = it->second.modifiedSeconds;
  // The file's own entry is counted too.
  for (const auto& [name, f] : files_)
    if (f.id == it->second.id) ++identity.links;
  return identity;
}

FakeFileSystem::File& FakeFileSystem::file(const std::string& path) {
  auto it = files_.find(normalise(path));
  // A wrong name in a test throws at once instead of passing as a host error.
  if (it == files_.end()) throw std::out_of_range("no fake file " + path);
  return it->second;
}

bool FakeFileSystem::exists(const std::string& path) const {
  return files_.count(normalise(path)) != 0;
}

std::string FakeFileSystem::contents(const std::string& path) const {
  auto it = files_.find(normalise(path));
  if (it == files_.end()) throw std::out_of_range("no fake file " + path);
  return it->second.bytes;
}

void FakeFileSystem::remove(const std::string& path) {
  files_.erase(normalise(path));
}

void FakeFileSystem::addDirectory(const std::string& path) {
  directories_.insert(normalise(path));
}

// Gives the key under which a new file would be stored. Only the directory part takes on the
// spelling of a known directory; the last name stays as given. With "Archive" known, ".\ARCHIVE\x"
// becomes "Archive/x".
std::string FakeFileSystem::spelled(const std::string& path) const {
  // "." components name the directory they are in.
  std::string p = normalise(path);
  std::string clean;
  for (std::size_t at = 0; at <= p.size();) {
    std::size_t end = std::min(p.find('/', at), p.size());
    std::string part = p.substr(at, end - at);
    // A "." at the very end is kept, since there it is the name asked for and not a step on the
    // way.
    if (part != "." || end == p.size()) clean += (clean.empty() ? "" : "/") + part;
    at = end + 1;
  }
  std::string dir = directoryOf(clean);
  if (dir.empty() || directories_.count(dir)) return clean;
  for (const std::string& known : directories_)
    if (foldedName(known) == foldedName(dir)) return known + clean.substr(dir.size());
  return clean;
}

// Finds the key of an existing file, or an empty string. An exact match wins over one that differs
// in spelling, so two such names can stand side by side and still be reached.
std::string FakeFileSystem::resolve(const std::string& path) const {
  std::string key = spelled(path);
  if (files_.count(key)) return key;
  std::string dir = directoryOf(key);
  std::string want = foldedName(key);
  for (const auto& [name, f] : files_)
    if (directoryOf(name) == dir && foldedName(name) == want) return name;
  return {};
}

// Looks at the directory only. Callers run it first, so a missing directory gives PathNotFound and
// a missing file in a good directory gives FileNotFound.
HostError FakeFileSystem::checkDirectory(const std::string& path) const {
  if (path.empty()) return hostFailure(HostErrorKind::BadFileName, "empty path");
  std::string dir = directoryOf(spelled(path));
  if (!directories_.count(dir))
    return hostFailure(HostErrorKind::PathNotFound, "No such file or directory");
  return hostOk();
}

HostError FakeFileSystem::open(const std::string& path, OpenMode mode, FileHandle& handle) {
  if (mode == OpenMode::kRead) return openToRead(path, handle);
  if (mode == OpenMode::kWrite) return openToWrite(path, handle);
  if (mode == OpenMode::kAppend) return openToAppend(path, handle);
  return openToReplace(path, handle);
}

HostError FakeFileSystem::openToRead(const std::string& path, FileHandle& handle) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  if (files_[key].directory) return hostFailure(HostErrorKind::AccessDenied, "Is a directory");
  if (files_[key].fifo || files_[key].device)
    return hostFailure(HostErrorKind::AccessDenied, "not a regular file");
  handle = nextHandle_++;
  // The two flags are writing and replacing; the pair decides what read, write and close do with
  // the handle.
  open_[handle] = Open{key, false, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openToWrite(const std::string& path, FileHandle& handle) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) key = spelled(path);
  auto it = files_.find(key);
  if (it != files_.end() && (it->second.directory || it->second.readOnly))
    return hostFailure(HostErrorKind::AccessDenied, "Permission denied");
  if (it != files_.end() && it->second.fifo)
    return hostFailure(HostErrorKind::AccessDenied, "not a regular file");
  File& f = files_[key];
  // An ordinary file loses its old bytes right here, at the open, unlike in openToReplace. A
  // device holds no bytes to clear.
  if (!f.device) {
    f.bytes.clear();
    touch(f);
  }
  handle = nextHandle_++;
  open_[handle] = Open{key, true, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openToAppend(const std::string& path, FileHandle& handle) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  // Appending never creates a file, and the file's modification count stays as it is until the
  // first write.
  if (key.empty()) return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  const File& f = files_[key];
  if (f.directory || f.readOnly)
    return hostFailure(HostErrorKind::AccessDenied, "Permission denied");
  if (f.fifo) return hostFailure(HostErrorKind::AccessDenied, "not a regular file");
  handle = nextHandle_++;
  open_[handle] = Open{key, true, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openToReplace(const std::string& path, FileHandle& handle) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) key = spelled(path);
  auto it = files_.find(key);
  if (it != files_.end() && (it->second.directory || it->second.readOnly))
    return hostFailure(HostErrorKind::AccessDenied, "Permission denied");
  if (it != files_.end() && (it->second.fifo || it->second.device))
    return hostFailure(HostErrorKind::AccessDenied, "not a regular file");
  handle = nextHandle_++;
  // The file itself is not touched yet: the bytes gather in the handle, and close puts them in
  // place.
  open_[handle] = Open{key, true, true, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                               std::size_t& got) {
  got = 0;
  auto it = open_.find(handle);
  if (it == open_.end() || it->second.writing)
    return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  auto f = files_.find(it->second.key);
  // A file deleted while it is open reads as ended.
  if (f != files_.end()) {
    const std::string& bytes = f->second.bytes;
    // The file may have been cut shorter since the last read; without the limit the subtraction
    // below would wrap around. With 10 bytes, position 8 and size 4, two bytes are copied, and the
    // next read gets 0 with no error, which marks the end.
    std::size_t pos = std::min(it->second.position, bytes.size());
    got = std::min(size, bytes.size() - pos);
    std::copy_n(bytes.data() + pos, got, buffer);
    it->second.position = pos + got;
  }
  return hostOk();
}

HostError FakeFileSystem::write(FileHandle handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writing)
    return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  // Bytes for a replacement stay with the handle, so the old file can still be read whole and its
  // full mark is not consulted.
  if (it->second.replacing) {
    it->second.pending.append(bytes);
  } else {
    File& f = files_[it->second.key];
    // Refused before anything is appended, so a failed write leaves no part of its bytes. The test
    // comes before the one for a device, so a device can be full too.
    if (f.full) return hostFailure(HostErrorKind::DiskFull, "No space left on device");
    if (f.device) return hostOk();
    f.bytes.append(bytes);
    touch(f);
  }
  return hostOk();
}

HostError FakeFileSystem::close(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  if (it->second.replacing) {
    // A new file, put in place of the old one.
    File& f = files_[it->second.key];
    // Only the read-only mark passes from the old file to the new one.
    bool readOnly = f.readOnly;
    f = File{};
    f.readOnly = readOnly;
    f.bytes = std::move(it->second.pending);
    touch(f);
  }
  open_.erase(it);
  return hostOk();
}

// Drops the handle without putting pending bytes in place, so an abandoned replacement leaves the
// old file as it was. An unknown handle is ignored.
void FakeFileSystem::discard(FileHandle handle) {
  open_.erase(handle);
}

HostError FakeFileSystem::changeDirectory(const std::string& hostPath) {
  // The fake has one current directory; any other that exists is accepted as
  // it, for tests of the option that names the door's directory.
  if (hostPath.empty() || !directories_.count(normalise(hostPath)))
    return hostFailure(HostErrorKind::PathNotFound, "No such file or directory");
  return hostOk();
}

HostError FakeFileSystem::lockDirectory() {
  if (lockedByAnotherRun)
    return hostFailure(HostErrorKind::LockHeld, "another jksysop run holds the door directory");
  locked_ = true;
  return hostOk();
}

std::string FakeFileSystem::nameOf(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return {};
  const std::string& key = it->second.key;
  auto slash = key.find_last_of("/\\");
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

HostError FakeFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  auto it = open_.find(handle);
  if (it == open_.end()) return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  // The key is looked up now, so a file deleted while open gives an unknown identity and still no
  // error.
  identity = identityOf(it->second.key);
  return hostOk();
}

// A missing file is a good answer here, told by place.exists; only a bad directory is an error.
HostError FakeFileSystem::locatePath(const std::string& path, PathPlace& place) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) key = spelled(path);
  std::string dir = directoryOf(key);
  place = PathPlace{};
  place.directory.known = true;
  place.directory.volume = 1;
  // The directory's position in the set, lifted by 2 to the power 32 to keep it apart from the
  // small ids of files. Adding a directory can shift the positions, so compare places only while
  // the set stays the same. The check above ensures that find succeeds.
  place.directory.file =
      static_cast<std::uint64_t>(std::distance(directories_.begin(), directories_.find(dir))) +
      (1ull << 32);
  place.directoryName = "/door" + (dir.empty() ? std::string() : "/" + dir);
  place.name = key.substr(dir.empty() ? 0 : dir.size() + 1);
  place.exists = files_.count(key) != 0;
  if (place.exists) place.file = identityOf(key);
  return hostOk();
}

std::vector<std::string> FakeFileSystem::spellingsOf(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  const std::string key = spelled(path);
  const std::string dir = directoryOf(key);
  const std::size_t from = dir.empty() ? 0 : dir.size() + 1;
  for (const auto& [name, f] : files_) {
    // Keeps to names directly in the same directory: equal length, the same leading part, and no
    // further slash after it.
    if (name.size() != key.size() || name.compare(0, from, key, 0, from) != 0 ||
        name.find('/', from) != std::string::npos)
      continue;
    if (sameName(std::string_view(name).substr(from), std::string_view(key).substr(from)))
      names.push_back(name.substr(from));
  }
  return names;
}

HostError FakeFileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  // A directory, hidden file, FIFO or device is reported as missing, just like a file that changed
  // since it was identified, so a caller meets one answer for "not the file you meant". The
  // read-only test comes last and so speaks only of the very file expected.
  if (key.empty() || files_[key].directory || files_[key].hidden || files_[key].fifo ||
      files_[key].device)
    return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  if (expected.known && !identityOf(key).unchanged(expected))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  if (files_[key].readOnly) return hostFailure(HostErrorKind::AccessDenied, "Permission denied");
  files_.erase(key);
  return hostOk();
}

HostError FakeFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  if (auto e = checkDirectory(oldPath)) return e;
  if (auto e = checkDirectory(newPath)) return e;
  std::string from = resolve(oldPath);
  if (from.empty()) return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  // Taken in any spelling, unless by the file itself (a new spelling of its
  // own name).
  std::string taken = resolve(newPath);
  if (!taken.empty() && taken != from)
    return hostFailure(HostErrorKind::FileAlreadyExists, "File exists");
  // The entry moves with its id and modification count, so an identity taken before the rename
  // still fits. It is erased before the new key is set.
  File f = files_[from];
  files_.erase(from);
  files_[spelled(newPath)] = std::move(f);
  return hostOk();
}

HostError FakeFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                   const std::string& toPath) {
  if (auto e = checkDirectory(path)) return e;
  if (auto e = checkDirectory(toPath)) return e;
  std::string from = resolve(path);
  if (from.empty() || files_[from].directory || files_[from].hidden || files_[from].fifo ||
      files_[from].device)
    return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  const FileIdentity before = identityOf(from);
  if (expected.known && !before.unchanged(expected))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  if (files_[from].readOnly) return hostFailure(HostErrorKind::AccessDenied, "Permission denied");
  if (!resolve(toPath).empty()) return hostFailure(HostErrorKind::FileAlreadyExists, "File exists");
  const std::string to = spelled(toPath);
  // Within a volume the entry just changes its key and stays the same file, id included.
  if (!otherVolumeDirectories.count(directoryOf(to))) {
    File f = files_[from];
    files_.erase(from);
    files_[to] = std::move(f);
    return hostOk();
  }
  // Another volume: a copy of its own, made whole under a temporary name
  // before it has its name, and the original gone last; a failure at any step
  // leaves the original and nothing beside the target.
  const std::string directory = directoryOf(to);
  // For "JUMPKING.004" going to "ARC" this starts "ARC/.JUMPKING.004", followed by the replacement
  // suffix.
  const std::string prefix = (directory.empty() ? "" : directory + "/") + "." +
                             from.substr(from.rfind('/') + 1) + std::string(kReplacementSuffix);
  // Clears away temporary files left by an earlier copy of the same name. Keys with a common
  // prefix lie together in the sorted map, so the loop may stop at the first that lacks it.
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0;)
    it = files_.erase(it);
  const std::string temporary = prefix + "-" + std::to_string(nextId_);
  bool named = false;
  // Asked before each step. When the test has chosen that step to fail, it removes the temporary
  // file and, once the copy bears its final name, that too, so the original is left alone.
  auto failed = [&](const char* step) {
    if (failingCopyStep != step) return false;
    files_.erase(temporary);
    if (named) files_.erase(to);
    return true;
  };
  // Lets a test look at or change the files between two steps.
  auto done = [&](const char* step) {
    if (afterCopyStep) afterCopyStep(step);
  };
  if (failed("copy-create")) return hostFailure(failingCopyKind, "injected fault");
  File copy;
  // Gives the copy an id of its own, so it doesn't count as a link to the original.
  touch(copy);
  files_[temporary] = copy;
  done("copy-create");
  if (failed("copy-write")) return hostFailure(failingCopyKind, "injected fault");
  files_[temporary].bytes = files_[from].bytes;
  // The original's time, as a move within a volume keeps it.
  files_[temporary].modified = files_[from].modified;
  done("copy-write");
  // These steps change nothing in memory; they are here so that a fault or a hook can strike at
  // each of them.
  for (const char* step : {"copy-flush", "copy-check", "copy-close"}) {
    if (failed(step)) return hostFailure(failingCopyKind, "injected fault");
    done(step);
  }
  if (failed("copy-name")) return hostFailure(failingCopyKind, "injected fault");
  files_[to] = files_[temporary];
  files_.erase(temporary);
  // From here on a failure has to take back the target as well, which happens if the deletion of
  // the original fails.
  named = true;
  done("copy-name");
  if (failed("copy-delete")) return hostFailure(failingCopyKind, "injected fault");
  files_.erase(from);
  done("copy-delete");
  return hostOk();
}

// Success with an empty copyName means that no copy was found; errors are kept for a bad path, a
// changed original or a missing directory.
HostError FakeFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                   const std::string& directory,
                                   const std::function<bool(const std::string&)>& isCopy,
                                   std::string& copyName) {
  copyName.clear();
  if (auto e = checkDirectory(path)) return e;
  std::string from = resolve(path);
  if (from.empty() || files_[from].directory || files_[from].hidden || files_[from].fifo ||
      files_[from].device)
    return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
  if (expected.known && !identityOf(from).unchanged(expected))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  // The added name is only there for directoryOf to cut off again, which leaves the directory in
  // its known spelling; "." becomes the empty string.
  std::string dir = directoryOf(spelled(directory + "/x"));
  if (!directories_.count(dir))
    return hostFailure(HostErrorKind::PathNotFound, "No such file or directory");
  const File& original = files_[from];
  for (const auto& [name, f] : files_) {
    // A second link to the original shares its id and is no copy, since it is the same file.
    if (directoryOf(name) != dir || name == from || f.id == original.id) continue;
    const std::string own = dir.empty() ? name : name.substr(dir.size() + 1);
    if (f.directory || f.hidden || f.fifo || f.device || !isCopy(own)) continue;
    // The first match in the order of the names wins; a name that isCopy accepts still has to hold
    // the same bytes.
    if (f.bytes.size() == original.bytes.size() && f.bytes == original.bytes) {
      copyName = own;
      return hostOk();
    }
  }
  return hostOk();
}

}  // namespace jk
