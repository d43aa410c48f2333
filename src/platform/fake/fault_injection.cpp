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

std::string FaultInjectingFileSystem::pathOf(FileHandle handle) const {
  auto it = open_.find(handle);
  return it == open_.end() ? std::string("?") : it->second;
}

HostError FaultInjectingFileSystem::before(const char* operation, std::string_view paths) {
  std::string what = operation;
  if (!paths.empty()) (what += ' ') += paths;
  return begin(what);
}

HostError FaultInjectingFileSystem::before(const char* operation, FileHandle handle) {
  return begin(operation + (" " + pathOf(handle)));
}

// As every operation, but the handle is known by its path from here on.
HostError FaultInjectingFileSystem::open(const std::string& path, OpenMode mode,
                                         FileHandle& handle) {
  if (auto e = before(operationOf(mode), path)) return settle(e);
  HostError e = inner_.open(path, mode, handle);
  if (!e) open_[handle] = path;
  return settle(e);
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
