#include "platform/fake/fault_injection.h"

#include <new>

namespace jk {

HostError FaultInjectingFileSystem::begin(const std::string& what) {
  log_.push_back(what);
  int k = static_cast<int>(log_.size());
  if (beforeOperation) beforeOperation(k, what);
  if (memoryAt_ != 0 && (k == memoryAt_ || (memoryOnward_ && k > memoryAt_))) {
    faultFired_ = true;
    throw std::bad_alloc();
  }
  if (failAt_ != 0 && (k == failAt_ || (failOnward_ && k > failAt_))) {
    faultFired_ = true;
    return hostFailure(failKind_, "injected fault");
  }
  return hostOk();
}

HostError FaultInjectingFileSystem::settle(HostError result) const {
  if (crashAfter_ != 0 && static_cast<int>(log_.size()) == crashAfter_) throw SimulatedCrash{};
  return result;
}

HostError FaultInjectingFileSystem::opened(HostError result, const std::string& path,
                                           FileHandle handle) {
  if (!result) open_[handle] = path;
  return settle(result);
}

std::string FaultInjectingFileSystem::pathOf(FileHandle handle) const {
  auto it = open_.find(handle);
  return it == open_.end() ? std::string("?") : it->second;
}

HostError FaultInjectingFileSystem::changeDirectory(const std::string& hostPath) {
  if (auto e = begin("change-directory " + hostPath)) return settle(e);
  return settle(inner_.changeDirectory(hostPath));
}

HostError FaultInjectingFileSystem::lockDirectory() {
  if (auto e = begin("lock")) return settle(e);
  return settle(inner_.lockDirectory());
}

HostError FaultInjectingFileSystem::openForReading(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-read " + path)) return settle(e);
  HostError e = inner_.openForReading(path, handle);
  return opened(e, path, handle);
}

HostError FaultInjectingFileSystem::openForWriting(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-write " + path)) return settle(e);
  HostError e = inner_.openForWriting(path, handle);
  return opened(e, path, handle);
}

HostError FaultInjectingFileSystem::openForAppending(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-append " + path)) return settle(e);
  HostError e = inner_.openForAppending(path, handle);
  return opened(e, path, handle);
}

HostError FaultInjectingFileSystem::openForReplacing(const std::string& path, FileHandle& handle) {
  if (auto e = begin("open-replace " + path)) return settle(e);
  HostError e = inner_.openForReplacing(path, handle);
  return opened(e, path, handle);
}

HostError FaultInjectingFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                         std::size_t& got) {
  got = 0;
  if (auto e = begin("read " + pathOf(handle))) return settle(e);
  return settle(inner_.read(handle, buffer, size, got));
}

HostError FaultInjectingFileSystem::write(FileHandle handle, std::string_view bytes) {
  if (auto e = begin("write " + pathOf(handle))) return settle(e);
  return settle(inner_.write(handle, bytes));
}

HostError FaultInjectingFileSystem::close(FileHandle handle) {
  std::string path = pathOf(handle);
  bool known = open_.erase(handle) != 0;
  HostError e;
  try {
    e = begin("close " + path);
  } catch (const std::bad_alloc&) {
    // Out of memory as the close began: the handle is released all the same.
    if (known) inner_.discard(handle);
    throw;
  }
  if (e) {
    // A close that fails still releases the handle, and a replacement is not
    // put in place: the old file stays as it was.
    if (known) inner_.discard(handle);
    return settle(e);
  }
  return settle(inner_.close(handle));
}

void FaultInjectingFileSystem::discard(FileHandle handle) {
  open_.erase(handle);
  inner_.discard(handle);
}

HostError FaultInjectingFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  if (auto e = begin("identify " + pathOf(handle))) return settle(e);
  return settle(inner_.identify(handle, identity));
}

std::string FaultInjectingFileSystem::nameOf(FileHandle handle) {
  return inner_.nameOf(handle);
}

HostError FaultInjectingFileSystem::locatePath(const std::string& path, PathPlace& place) {
  if (auto e = begin("locate " + path)) return settle(e);
  return settle(inner_.locatePath(path, place));
}

std::vector<std::string> FaultInjectingFileSystem::spellingsOf(const std::string& path) {
  return inner_.spellingsOf(path);
}

HostError FaultInjectingFileSystem::deleteFile(const std::string& path,
                                               const FileIdentity& expected) {
  if (auto e = begin("delete " + path)) return settle(e);
  return settle(inner_.deleteFile(path, expected));
}

HostError FaultInjectingFileSystem::renameFile(const std::string& oldPath,
                                               const std::string& newPath) {
  if (auto e = begin("rename " + oldPath + " " + newPath)) return settle(e);
  return settle(inner_.renameFile(oldPath, newPath));
}

HostError FaultInjectingFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                             const std::string& toPath) {
  if (auto e = begin("move " + path + " " + toPath)) return settle(e);
  return settle(inner_.moveFile(path, expected, toPath));
}

HostError FaultInjectingFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                             const std::string& directory,
                                             const std::function<bool(const std::string&)>& isCopy,
                                             std::string& copyName) {
  copyName.clear();
  if (auto e = begin("find-copy " + path + " " + directory)) return settle(e);
  return settle(inner_.findCopy(path, expected, directory, isCopy, copyName));
}

HostError FaultInjectingCommandInterpreter::run(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::function<void(std::string_view)>& output,
                                                int& exitStatus) {
  exitStatus = 0;
  if (++starts_ == failAt_) {
    faultFired_ = true;
    return hostFailure(failKind_, "injected fault");
  }
  return inner_.run(program, arguments, output, exitStatus);
}

}  // namespace jk
