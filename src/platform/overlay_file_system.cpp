#include "platform/overlay_file_system.h"

#include <algorithm>
#include <array>

namespace jk {

namespace {

// A device read as a file (a bulletin that is /dev/zero) must not fill memory.
constexpr std::size_t kLargestLowerFile = 64u << 20;

std::string normalised(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

HostError notFound() {
  return hostFailure(HostErrorKind::FileNotFound, "No such file or directory");
}

HostError nameTaken() {
  return hostFailure(HostErrorKind::FileAlreadyExists, "File exists");
}

}  // namespace

OverlayFileSystem::~OverlayFileSystem() {
  for (auto& [handle, open] : open_)
    if (open.lower >= 0) lower_.discard(open.lower);
}

HostError OverlayFileSystem::changeDirectory(const std::string& hostPath) {
  return lower_.changeDirectory(hostPath);
}

// A dry run takes the lock too: it must not read a door that another run is
// changing.
HostError OverlayFileSystem::lockDirectory() {
  return lower_.lockDirectory();
}

HostError OverlayFileSystem::where(const std::string& path, Where& w) {
  if (auto e = lower_.locatePath(path, w.place)) return e;
  std::string name = w.place.name;
  if (w.place.directory.known) {
    w.key.first = "v";
    w.key.first += std::to_string(w.place.directory.volume);
    w.key.first += ':';
    w.key.first += std::to_string(w.place.directory.file);
    w.lowerExists = w.place.exists;
  } else {
    // The lower file system cannot say where the path leads: its spelling
    // stands for the place, and a read tells whether the file is there.
    std::string spelled = normalised(path);
    auto slash = spelled.rfind('/');
    w.key.first = "p:" + foldedName(slash == std::string::npos ? "" : spelled.substr(0, slash));
    if (name.empty()) name = slash == std::string::npos ? spelled : spelled.substr(slash + 1);
    FileHandle h = -1;
    HostError e = lower_.open(path, OpenMode::kRead, h);
    if (!e) (void)lower_.close(h);
    if (e.kind == HostErrorKind::PathNotFound) return e;
    w.lowerExists = e.kind != HostErrorKind::FileNotFound;
  }
  if (w.place.name.empty()) w.place.name = name;
  w.key.second = foldedName(name);
  return hostOk();
}

OverlayFileSystem::Entry* OverlayFileSystem::entryOf(const Key& key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

HostError OverlayFileSystem::probeWritable(const std::string& path) {
  FileHandle h = -1;
  HostError e = lower_.open(path, OpenMode::kAppend, h);
  if (!e) (void)lower_.close(h);
  return e;
}

HostError OverlayFileSystem::probeDeletable(const std::string& path, const Where& w,
                                            const FileIdentity& expected) {
  if (!w.lowerExists) return notFound();
  if (expected.known && w.place.file.known && !w.place.file.unchanged(expected))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  // The deletion's directory search finds ordinary files only: one that
  // cannot be read as a file is not found.
  FileHandle h = -1;
  HostError e = lower_.open(path, OpenMode::kRead, h);
  if (e) return e.kind == HostErrorKind::AccessDenied ? notFound() : e;
  (void)lower_.close(h);
  // A read-only file is refused (75).
  return probeWritable(path);
}

HostError OverlayFileSystem::readLower(const std::string& path, std::string& bytes) {
  bytes.clear();
  FileHandle h = -1;
  if (auto e = lower_.open(path, OpenMode::kRead, h)) return e;
  std::array<char, 4096> buffer;
  for (;;) {
    std::size_t got = 0;
    if (auto e = lower_.read(h, buffer.data(), buffer.size(), got)) {
      lower_.discard(h);
      return e;
    }
    if (got == 0 || bytes.size() >= kLargestLowerFile) break;
    bytes.append(buffer.data(), got);
  }
  return lower_.close(h);
}

std::shared_ptr<OverlayFileSystem::Node> OverlayFileSystem::newNode(std::string bytes) {
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  node->id = nextId_++;
  node->modified = now_++;
  return node;
}

FileIdentity OverlayFileSystem::identityOf(const Node& node) const {
  FileIdentity identity;
  identity.known = true;
  identity.volume = kOverlayVolume;
  identity.file = node.id;
  identity.size = node.bytes.size();
  identity.modified = node.modified;
  identity.links = 1;
  return identity;
}

FileHandle OverlayFileSystem::remember(Open open) {
  FileHandle handle = nextHandle_++;
  open_.emplace(handle, std::move(open));
  return handle;
}

HostError OverlayFileSystem::open(const std::string& path, OpenMode mode, FileHandle& handle) {
  if (mode == OpenMode::kRead) return openToRead(path, handle);
  if (mode == OpenMode::kWrite) return openToWrite(path, handle);
  if (mode == OpenMode::kAppend) return openToAppend(path, handle);
  return openToReplace(path, handle);
}

HostError OverlayFileSystem::openToRead(const std::string& path, FileHandle& handle) {
  Where w;
  if (auto e = where(path, w)) return e;
  Open open;
  const Entry* entry = entryOf(w.key);
  if (entry && entry->kind == Kind::kWhiteout) return notFound();
  if (entry && entry->kind == Kind::kMemory) {
    open.node = entry->node;
  } else if (auto e = lower_.open(entry ? entry->lowerPath : path, OpenMode::kRead, open.lower)) {
    return e;
  }
  handle = remember(std::move(open));
  return hostOk();
}

HostError OverlayFileSystem::openToWrite(const std::string& path, FileHandle& handle) {
  Where w;
  if (auto e = where(path, w)) return e;
  Entry* entry = entryOf(w.key);
  Open open;
  open.writing = true;
  if (entry && entry->kind == Kind::kMemory) {
    // Truncated in place: still the same file.
    open.node = entry->node;
    open.node->bytes.clear();
    open.node->modified = now_++;
  } else {
    if (entry && entry->kind == Kind::kLower) {
      if (auto e = probeWritable(entry->lowerPath)) return e;
    } else if (!entry && w.lowerExists) {
      if (auto e = probeWritable(path)) return e;
    }
    open.node = newNode("");
    entries_[w.key] = Entry{Kind::kMemory, open.node, "", w.place.name};
  }
  handle = remember(std::move(open));
  return hostOk();
}

HostError OverlayFileSystem::openToAppend(const std::string& path, FileHandle& handle) {
  Where w;
  if (auto e = where(path, w)) return e;
  Entry* entry = entryOf(w.key);
  if ((entry && entry->kind == Kind::kWhiteout) || (!entry && !w.lowerExists)) return notFound();
  Open open;
  open.writing = true;
  if (entry && entry->kind == Kind::kMemory) {
    open.node = entry->node;
  } else {
    const std::string lowerPath = entry ? entry->lowerPath : path;
    if (auto e = probeWritable(lowerPath)) return e;
    std::string bytes;
    // A device reads as nothing here; the file grows from what it holds.
    if (auto e = readLower(lowerPath, bytes); e && e.kind != HostErrorKind::AccessDenied) return e;
    open.node = newNode(std::move(bytes));
    entries_[w.key] = Entry{Kind::kMemory, open.node, "", w.place.name};
  }
  handle = remember(std::move(open));
  return hostOk();
}

HostError OverlayFileSystem::openToReplace(const std::string& path, FileHandle& handle) {
  Where w;
  if (auto e = where(path, w)) return e;
  const Entry* entry = entryOf(w.key);
  if (entry && entry->kind == Kind::kLower) {
    if (auto e = probeWritable(entry->lowerPath)) return e;
  } else if (!entry && w.lowerExists) {
    if (auto e = probeWritable(path)) return e;
  }
  Open open;
  open.writing = true;
  open.replacing = true;
  open.key = w.key;
  open.name = w.place.name;
  handle = remember(std::move(open));
  return hostOk();
}

HostError OverlayFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                  std::size_t& got) {
  got = 0;
  auto it = open_.find(handle);
  if (it == open_.end() || it->second.writing)
    return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  Open& open = it->second;
  if (open.lower >= 0) return lower_.read(open.lower, buffer, size, got);
  const std::string& bytes = open.node->bytes;
  std::size_t at = std::min(open.position, bytes.size());
  got = std::min(size, bytes.size() - at);
  std::copy_n(bytes.data() + at, got, buffer);
  open.position = at + got;
  return hostOk();
}

HostError OverlayFileSystem::write(FileHandle handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writing)
    return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  Open& open = it->second;
  if (open.replacing) {
    open.pending.append(bytes);
  } else {
    open.node->bytes.append(bytes);
    open.node->modified = now_++;
  }
  return hostOk();
}

HostError OverlayFileSystem::close(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  Open open = std::move(it->second);
  open_.erase(it);
  if (open.lower >= 0) return lower_.close(open.lower);
  // A replacement is a new file in the old one's place.
  if (open.replacing)
    entries_[open.key] = Entry{Kind::kMemory, newNode(std::move(open.pending)), "", open.name};
  return hostOk();
}

void OverlayFileSystem::discard(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return;
  if (it->second.lower >= 0) lower_.discard(it->second.lower);
  open_.erase(it);
}

HostError OverlayFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  auto it = open_.find(handle);
  if (it == open_.end()) return hostFailure(HostErrorKind::InternalError, "Bad file descriptor");
  if (it->second.lower >= 0) return lower_.identify(it->second.lower, identity);
  identity = it->second.node ? identityOf(*it->second.node) : FileIdentity{};
  return hostOk();
}

std::string OverlayFileSystem::nameOf(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return {};
  if (it->second.lower >= 0) return lower_.nameOf(it->second.lower);
  return it->second.name;
}

HostError OverlayFileSystem::locatePath(const std::string& path, PathPlace& place) {
  Where w;
  if (auto e = where(path, w)) return e;
  place = w.place;
  const Entry* entry = entryOf(w.key);
  if (!entry) return hostOk();
  place.name = entry->name;
  place.exists = false;
  place.file = FileIdentity{};
  if (entry->kind == Kind::kMemory) {
    place.exists = true;
    place.file = identityOf(*entry->node);
  } else if (entry->kind == Kind::kLower) {
    // A renamed file is still the lower one, under its new name.
    PathPlace old;
    if (!lower_.locatePath(entry->lowerPath, old)) {
      place.exists = old.exists;
      place.file = old.file;
    }
  }
  return hostOk();
}

std::vector<std::string> OverlayFileSystem::spellingsOf(const std::string& path) {
  return lower_.spellingsOf(path);
}

HostError OverlayFileSystem::takeEntry(const Where& from, const std::string& path,
                                       const FileIdentity& expected, Entry& taken) {
  const Entry* entry = entryOf(from.key);
  if (entry && entry->kind == Kind::kWhiteout) return notFound();
  if (entry && entry->kind == Kind::kMemory) {
    if (expected.known && !identityOf(*entry->node).unchanged(expected))
      return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
    taken = *entry;
    return hostOk();
  }
  if (entry) {
    Where old;
    if (auto e = where(entry->lowerPath, old)) return e;
    if (auto e = probeDeletable(entry->lowerPath, old, expected)) return e;
    taken = *entry;
    return hostOk();
  }
  if (auto e = probeDeletable(path, from, expected)) return e;
  taken = Entry{Kind::kLower, nullptr, path, from.place.name};
  return hostOk();
}

HostError OverlayFileSystem::placeEntry(const std::string& toPath, Entry taken, const Where& from) {
  Where to;
  if (auto e = where(toPath, to)) return e;
  const Entry* there = entryOf(to.key);
  if (to.key == from.key) {
    // A new spelling of the same name.
    taken.name = to.place.name;
    entries_[to.key] = std::move(taken);
    return hostOk();
  }
  if (there ? there->kind != Kind::kWhiteout : to.lowerExists) return nameTaken();
  taken.name = to.place.name;
  entries_[from.key] = Entry{Kind::kWhiteout, nullptr, "", from.place.name};
  entries_[to.key] = std::move(taken);
  return hostOk();
}

HostError OverlayFileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  Where w;
  if (auto e = where(path, w)) return e;
  Entry gone;
  if (auto e = takeEntry(w, path, expected, gone)) return e;
  entries_[w.key] = Entry{Kind::kWhiteout, nullptr, "", w.place.name};
  return hostOk();
}

HostError OverlayFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  Where from;
  if (auto e = where(oldPath, from)) return e;
  const Entry* entry = entryOf(from.key);
  // A rename needs only the file to be there: it is not refused as a
  // deletion would be.
  if ((entry && entry->kind == Kind::kWhiteout) || (!entry && !from.lowerExists)) return notFound();
  Entry moving = entry ? *entry : Entry{Kind::kLower, nullptr, oldPath, from.place.name};
  return placeEntry(newPath, std::move(moving), from);
}

HostError OverlayFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                      const std::string& toPath) {
  Where from;
  if (auto e = where(path, from)) return e;
  Entry moving;
  if (auto e = takeEntry(from, path, expected, moving)) return e;
  return placeEntry(toPath, std::move(moving), from);
}

HostError OverlayFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                      const std::string& directory,
                                      const std::function<bool(const std::string&)>& isCopy,
                                      std::string& copyName) {
  copyName.clear();
  Where from;
  if (auto e = where(path, from)) return e;
  const Entry* entry = entryOf(from.key);
  if ((entry && entry->kind == Kind::kWhiteout) || (!entry && !from.lowerExists)) return notFound();
  if (entry && entry->kind == Kind::kMemory) {
    // A file this run made has no copy from an earlier one.
    if (expected.known && !identityOf(*entry->node).unchanged(expected))
      return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
    return hostOk();
  }
  Where holder;
  // Any name in the directory tells where it is.
  if (auto e = where(directory + "/x", holder)) return e;
  // A copy counts while this run has left its name alone.
  const std::string directoryKey = holder.key.first;
  return lower_.findCopy(
      entry ? entry->lowerPath : path, expected, directory,
      [&](const std::string& name) {
        return isCopy(name) && entries_.count(Key{directoryKey, foldedName(name)}) == 0;
      },
      copyName);
}

bool OverlayFileSystem::contents(const std::string& path, std::string& bytes) {
  Where w;
  if (where(path, w)) return false;
  const Entry* entry = entryOf(w.key);
  if (entry && entry->kind == Kind::kWhiteout) return false;
  if (entry && entry->kind == Kind::kMemory) {
    bytes = entry->node->bytes;
    return true;
  }
  if (!entry && !w.lowerExists) return false;
  return !readLower(entry ? entry->lowerPath : path, bytes);
}

bool OverlayFileSystem::changed(const std::string& path) {
  Where w;
  return !where(path, w) && entryOf(w.key) != nullptr;
}

}  // namespace jk
