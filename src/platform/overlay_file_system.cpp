#include "platform/overlay_file_system.h"

#include <algorithm>
#include <array>

namespace jk {

namespace {

// A device read as a file (a bulletin that is /dev/zero) must not fill memory.
constexpr std::size_t kLargestLowerFile = 64u << 20;

HostError notFound() {
  return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
}

// 53 when the file is no longer the one the scan read.
HostError stillExpected(const FileIdentity& file, const FileIdentity& expected) {
  if (expected.known && file.known && !file.unchanged(expected))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  return hostOk();
}

HostError badHandle() {
  return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
}

// The lower file system's answer to opening path in that mode: it is opened
// and closed again, which changes nothing (appending, whether the file may be
// written).
HostError probe(FileSystem& lower, const std::string& path, OpenMode mode) {
  FileHandle h = -1;
  HostError e = lower.open(path, mode, h);
  if (!e) (void)lower.close(h);
  return e;
}

HostError readLower(FileSystem& lower, const std::string& path, std::string& bytes) {
  bytes.clear();
  FileHandle h = -1;
  if (auto e = lower.open(path, OpenMode::kRead, h)) return e;
  std::array<char, 4096> buffer;
  for (;;) {
    std::size_t got = 0;
    if (auto e = lower.read(h, buffer.data(), buffer.size(), got)) {
      lower.discard(h);
      return e;
    }
    if (got == 0 || bytes.size() >= kLargestLowerFile) break;
    bytes.append(buffer.data(), got);
  }
  return lower.close(h);
}

}  // namespace

OverlayFileSystem::~OverlayFileSystem() {
  for (auto& [handle, open] : open_)
    if (open.lower >= 0) inner_.discard(open.lower);
}

HostError OverlayFileSystem::where(const std::string& path, Where& w) {
  if (auto e = inner_.locatePath(path, w.place)) return e;
  if (w.place.directory.known) {
    w.key.first = std::string("v").append(std::to_string(w.place.directory.volume)) + ':' +
                  std::to_string(w.place.directory.file);
    w.lowerExists = w.place.exists;
  } else {
    // The lower file system cannot say where the path leads: its spelling
    // stands for the place, and a read tells whether the file is there.
    std::string spelled = path;
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    auto slash = spelled.rfind('/');
    w.key.first = "p:" + foldedName(spelled.substr(0, slash == std::string::npos ? 0 : slash));
    // A bare name is all name (npos + 1 is 0).
    if (w.place.name.empty()) w.place.name = spelled.substr(slash + 1);
    HostError e = probe(inner_, path, OpenMode::kRead);
    if (e.kind == HostErrorKind::PathNotFound) return e;
    w.lowerExists = e.kind != HostErrorKind::FileNotFound;
  }
  w.key.second = foldedName(w.place.name);
  auto it = entries_.find(w.key);
  w.entry = it == entries_.end() ? nullptr : &it->second;
  w.lowerPath = w.entry ? w.entry->lowerPath : path;
  return hostOk();
}

OverlayFileSystem::Open* OverlayFileSystem::opened(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

HostError OverlayFileSystem::takeable(const Where& w, const FileIdentity& expected) {
  if (w.is(Kind::kWhiteout)) return notFound();
  if (w.is(Kind::kMemory)) return stillExpected(identityOf(*w.entry->node), expected);
  // A renamed file is asked about where the lower file system holds it.
  Where renamed;
  if (w.entry)
    if (auto e = where(w.lowerPath, renamed)) return e;
  const Where& lower = w.entry ? renamed : w;
  if (!lower.lowerExists) return notFound();
  if (auto e = stillExpected(lower.place.file, expected)) return e;
  // The deletion's directory search finds ordinary files only: one that
  // cannot be read as a file is not found.
  if (HostError e = probe(inner_, w.lowerPath, OpenMode::kRead))
    return e.kind == HostErrorKind::AccessDenied ? notFound() : e;
  // A read-only file is refused (75).
  return probe(inner_, w.lowerPath, OpenMode::kAppend);
}

std::shared_ptr<OverlayFileSystem::Node> OverlayFileSystem::newNode(std::string bytes) {
  return std::make_shared<Node>(Node{std::move(bytes), nextId_++, now_++});
}

FileIdentity OverlayFileSystem::identityOf(const Node& node) const {
  return FileIdentity{.known = true,
                      .volume = kOverlayVolume,
                      .file = node.id,
                      .size = node.bytes.size(),
                      .modified = node.modified,
                      .links = 1};
}

HostError OverlayFileSystem::open(const std::string& path, OpenMode mode, FileHandle& handle) {
  Where w;
  if (auto e = where(path, w)) return e;
  Open open;
  open.writing = mode != OpenMode::kRead;
  if (w.is(Kind::kMemory) && mode != OpenMode::kReplace) {
    open.node = w.entry->node;
    if (mode == OpenMode::kWrite) {
      // Truncated in place: still the same file.
      open.node->bytes.clear();
      open.node->modified = now_++;
    }
  } else if (mode == OpenMode::kRead) {
    if (w.is(Kind::kWhiteout)) return notFound();
    if (auto e = inner_.open(w.lowerPath, OpenMode::kRead, open.lower)) return e;
  } else {
    if (mode == OpenMode::kAppend && w.missing()) return notFound();
    if (w.onLower())
      if (auto e = probe(inner_, w.lowerPath, OpenMode::kAppend)) return e;
    if (mode == OpenMode::kReplace) {
      // The file stays as it is until the replacement's close.
      open.replacing = true;
      open.key = w.key;
      open.name = w.place.name;
    } else {
      std::string bytes;
      // An append starts from what the lower file holds; a device reads as
      // nothing here.
      if (mode == OpenMode::kAppend)
        if (auto e = readLower(inner_, w.lowerPath, bytes);
            e && e.kind != HostErrorKind::AccessDenied)
          return e;
      open.node = newNode(std::move(bytes));
      entries_[w.key] = Entry{Kind::kMemory, open.node, "", w.place.name};
    }
  }
  handle = nextHandle_++;
  open_.emplace(handle, std::move(open));
  return hostOk();
}

HostError OverlayFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                  std::size_t& got) {
  got = 0;
  Open* open = opened(handle);
  if (!open || open->writing) return badHandle();
  if (open->lower >= 0) return inner_.read(open->lower, buffer, size, got);
  std::size_t at = std::min(open->position, open->node->bytes.size());
  got = open->node->bytes.copy(buffer, size, at);
  open->position = at + got;
  return hostOk();
}

HostError OverlayFileSystem::write(FileHandle handle, std::string_view bytes) {
  Open* open = opened(handle);
  if (!open || !open->writing) return badHandle();
  if (open->replacing) {
    open->pending.append(bytes);
  } else {
    open->node->bytes.append(bytes);
    open->node->modified = now_++;
  }
  return hostOk();
}

HostError OverlayFileSystem::close(FileHandle handle) {
  auto node = open_.extract(handle);
  if (node.empty()) return badHandle();
  Open& closing = node.mapped();
  if (closing.lower >= 0) return inner_.close(closing.lower);
  // A replacement is a new file in the old one's place.
  if (closing.replacing)
    entries_[closing.key] =
        Entry{Kind::kMemory, newNode(std::move(closing.pending)), "", closing.name};
  return hostOk();
}

void OverlayFileSystem::discard(FileHandle handle) {
  if (Open* open = opened(handle); open && open->lower >= 0) inner_.discard(open->lower);
  open_.erase(handle);
}

HostError OverlayFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  Open* open = opened(handle);
  if (!open) return badHandle();
  if (open->lower >= 0) return inner_.identify(open->lower, identity);
  identity = open->node ? identityOf(*open->node) : FileIdentity{};
  return hostOk();
}

std::string OverlayFileSystem::nameOf(FileHandle handle) {
  Open* open = opened(handle);
  if (!open) return {};
  return open->lower >= 0 ? inner_.nameOf(open->lower) : open->name;
}

HostError OverlayFileSystem::locatePath(const std::string& path, PathPlace& place) {
  Where w;
  if (auto e = where(path, w)) return e;
  place = w.place;
  if (!w.entry) return hostOk();
  place.name = w.entry->name;
  place.exists = w.is(Kind::kMemory);
  place.file = place.exists ? identityOf(*w.entry->node) : FileIdentity{};
  // A renamed file is still the lower one, under its new name.
  PathPlace old;
  if (w.is(Kind::kLower) && !inner_.locatePath(w.lowerPath, old)) {
    place.exists = old.exists;
    place.file = old.file;
  }
  return hostOk();
}

HostError OverlayFileSystem::placeEntry(const std::string& toPath, const Where& from) {
  Entry moving =
      from.entry ? *from.entry : Entry{Kind::kLower, nullptr, from.lowerPath, from.place.name};
  Where to;
  if (auto e = where(toPath, to)) return e;
  // A new spelling of the same name needs no whiteout.
  if (to.key != from.key) {
    if (!to.missing()) return hostFailure(HostErrorKind::FileAlreadyExists, "File exists");
    entries_[from.key] = Entry{Kind::kWhiteout, nullptr, "", from.place.name};
  }
  moving.name = to.place.name;
  entries_[to.key] = std::move(moving);
  return hostOk();
}

HostError OverlayFileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  Where w;
  if (auto e = where(path, w)) return e;
  if (auto e = takeable(w, expected)) return e;
  entries_[w.key] = Entry{Kind::kWhiteout, nullptr, "", w.place.name};
  return hostOk();
}

HostError OverlayFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  Where from;
  if (auto e = where(oldPath, from)) return e;
  // A rename needs only the file to be there: it is not refused as a
  // deletion would be.
  if (from.missing()) return notFound();
  return placeEntry(newPath, from);
}

HostError OverlayFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                      const std::string& toPath) {
  Where from;
  if (auto e = where(path, from)) return e;
  if (auto e = takeable(from, expected)) return e;
  return placeEntry(toPath, from);
}

HostError OverlayFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                      const std::string& directory,
                                      const std::function<bool(const std::string&)>& isCopy,
                                      std::string& copyName) {
  copyName.clear();
  Where from;
  if (auto e = where(path, from)) return e;
  if (from.missing()) return notFound();
  // A file this run made has no copy from an earlier one; it must still be
  // the expected file.
  if (from.is(Kind::kMemory)) return takeable(from, expected);
  Where holder;
  // Any name in the directory tells where it is.
  if (auto e = where(directory + "/x", holder)) return e;
  // A copy counts while this run has left its name alone.
  return inner_.findCopy(
      from.lowerPath, expected, directory,
      [&](const std::string& name) {
        return isCopy(name) && entries_.count(Key{holder.key.first, foldedName(name)}) == 0;
      },
      copyName);
}

bool OverlayFileSystem::contents(const std::string& path, std::string& bytes) {
  Where w;
  if (where(path, w) || w.missing()) return false;
  if (w.is(Kind::kMemory)) {
    bytes = w.entry->node->bytes;
    return true;
  }
  return !readLower(inner_, w.lowerPath, bytes);
}

bool OverlayFileSystem::changed(const std::string& path) {
  Where w;
  return !where(path, w) && w.entry != nullptr;
}

}  // namespace jk
