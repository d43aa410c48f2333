#include "platform/fake/fake_file_system.h"

#include <algorithm>
#include <stdexcept>

namespace jk {

namespace {

std::string normalise(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string directoryOf(const std::string& key) {
  auto slash = key.rfind('/');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

void FakeFileSystem::add(const std::string& path, std::string bytes) {
  files_[normalise(path)] = File{std::move(bytes)};
}

FakeFileSystem::File& FakeFileSystem::file(const std::string& path) {
  auto it = files_.find(normalise(path));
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

HostError FakeFileSystem::begin(const std::string& what) {
  log_.push_back(what);
  int k = static_cast<int>(log_.size());
  if (beforeOperation) beforeOperation(k, what);
  if (k == failAt_) {
    faultFired_ = true;
    return hostFailure(failNumber_, "injected fault");
  }
  return hostOk();
}

HostError FakeFileSystem::settle(HostError result) {
  // The operation has taken its effect (or failed); a crash strikes after it.
  if (crashAfter_ != 0 && static_cast<int>(log_.size()) == crashAfter_) throw SimulatedCrash{};
  return result;
}

std::string FakeFileSystem::resolve(const std::string& path) const {
  std::string key = normalise(path);
  if (files_.count(key)) return key;
  std::string dir = directoryOf(key);
  std::string want = lowered(key);
  for (const auto& [name, f] : files_)
    if (directoryOf(name) == dir && lowered(name) == want) return name;
  return {};
}

HostError FakeFileSystem::checkDirectory(const std::string& path) const {
  if (path.empty()) return hostFailure(64, "empty path");
  std::string dir = directoryOf(normalise(path));
  if (!directories_.count(dir)) return hostFailure(76, "No such file or directory");
  return hostOk();
}

HostError FakeFileSystem::openForReading(const std::string& path, FileHandle& handle) {
  return settle(openForReadingAt(path, handle));
}

HostError FakeFileSystem::openForReadingAt(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-read " + path)) return e;
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) return hostFailure(53, "No such file or directory");
  if (files_[key].directory) return hostFailure(75, "Is a directory");
  handle = nextHandle_++;
  open_[handle] = Open{key, false, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openForWriting(const std::string& path, FileHandle& handle) {
  return settle(openForWritingAt(path, handle));
}

HostError FakeFileSystem::openForWritingAt(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-write " + path)) return e;
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) key = normalise(path);
  auto it = files_.find(key);
  if (it != files_.end() && (it->second.directory || it->second.readOnly))
    return hostFailure(75, "Permission denied");
  files_[key].bytes.clear();
  handle = nextHandle_++;
  open_[handle] = Open{key, true, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openForAppending(const std::string& path, FileHandle& handle) {
  return settle(openForAppendingAt(path, handle));
}

HostError FakeFileSystem::openForAppendingAt(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-append " + path)) return e;
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) return hostFailure(53, "No such file or directory");
  const File& f = files_[key];
  if (f.directory || f.readOnly) return hostFailure(75, "Permission denied");
  handle = nextHandle_++;
  open_[handle] = Open{key, true, false, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::openForReplacing(const std::string& path, FileHandle& handle) {
  return settle(openForReplacingAt(path, handle));
}

HostError FakeFileSystem::openForReplacingAt(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-replace " + path)) return e;
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty()) key = normalise(path);
  auto it = files_.find(key);
  if (it != files_.end() && (it->second.directory || it->second.readOnly))
    return hostFailure(75, "Permission denied");
  handle = nextHandle_++;
  open_[handle] = Open{key, true, true, 0, {}};
  return hostOk();
}

HostError FakeFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                               std::size_t& got) {
  return settle(readAt(handle, buffer, size, got));
}

HostError FakeFileSystem::readAt(FileHandle handle, char* buffer, std::size_t size,
                                 std::size_t& got) {
  got = 0;
  auto it = open_.find(handle);
  if (auto e = begin("read " + (it == open_.end() ? std::string("?") : it->second.key))) return e;
  if (it == open_.end() || it->second.writing) return hostFailure(51, "Bad file descriptor");
  auto f = files_.find(it->second.key);
  // A file deleted while open still reads as it was on DOS? Here it reads as ended.
  if (f != files_.end()) {
    const std::string& bytes = f->second.bytes;
    std::size_t pos = std::min(it->second.position, bytes.size());
    got = std::min(size, bytes.size() - pos);
    std::copy_n(bytes.data() + pos, got, buffer);
    it->second.position = pos + got;
  }
  return hostOk();
}

HostError FakeFileSystem::write(FileHandle handle, std::string_view bytes) {
  return settle(writeAt(handle, bytes));
}

HostError FakeFileSystem::writeAt(FileHandle handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (auto e = begin("write " + (it == open_.end() ? std::string("?") : it->second.key))) return e;
  if (it == open_.end() || !it->second.writing) return hostFailure(51, "Bad file descriptor");
  if (it->second.replacing) {
    it->second.pending.append(bytes);
  } else {
    File& f = files_[it->second.key];
    if (f.full) return hostFailure(61, "No space left on device");
    f.bytes.append(bytes);
  }
  return hostOk();
}

HostError FakeFileSystem::close(FileHandle handle) {
  return settle(closeAt(handle));
}

HostError FakeFileSystem::closeAt(FileHandle handle) {
  auto it = open_.find(handle);
  std::string key = it == open_.end() ? std::string("?") : it->second.key;
  if (auto e = begin("close " + key)) {
    // A failed close of a replacement leaves the old file as it was.
    if (it != open_.end()) open_.erase(it);
    return e;
  }
  if (it == open_.end()) return hostFailure(51, "Bad file descriptor");
  if (it->second.replacing) {
    File& f = files_[key];
    f.bytes = std::move(it->second.pending);
  }
  open_.erase(it);
  return hostOk();
}

void FakeFileSystem::discard(FileHandle handle) {
  open_.erase(handle);
}

HostError FakeFileSystem::deleteFile(const std::string& path) {
  return settle(deleteFileAt(path));
}

HostError FakeFileSystem::deleteFileAt(const std::string& path) {
  if (auto e = begin("delete " + path)) return e;
  if (auto e = checkDirectory(path)) return e;
  std::string key = resolve(path);
  if (key.empty() || files_[key].directory || files_[key].hidden)
    return hostFailure(53, "No such file or directory");
  if (files_[key].readOnly) return hostFailure(75, "Permission denied");
  files_.erase(key);
  return hostOk();
}

HostError FakeFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  return settle(renameFileAt(oldPath, newPath));
}

HostError FakeFileSystem::renameFileAt(const std::string& oldPath, const std::string& newPath) {
  if (auto e = begin("rename " + oldPath + " " + newPath)) return e;
  if (auto e = checkDirectory(oldPath)) return e;
  if (auto e = checkDirectory(newPath)) return e;
  std::string from = resolve(oldPath);
  if (from.empty()) return hostFailure(53, "No such file or directory");
  if (!resolve(newPath).empty()) return hostFailure(58, "File exists");
  File f = files_[from];
  files_.erase(from);
  files_[normalise(newPath)] = std::move(f);
  return hostOk();
}

}  // namespace jk
