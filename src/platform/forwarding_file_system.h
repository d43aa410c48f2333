#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace jk {

// Passes every call to another file system. A wrapper derives from it and
// overrides only what it changes: most often the hooks, which come before and
// after each operation that can fail (all but close, discard, nameOf and
// spellingsOf, which only put away or ask about what is already there).
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  HostError changeDirectory(const std::string& hostPath) override {
    return hooked("change-directory", hostPath, [&] { return inner_.changeDirectory(hostPath); });
  }
  HostError lockDirectory() override {
    return hooked("lock", "", [&] { return inner_.lockDirectory(); });
  }
  HostError open(const std::string& path, OpenMode mode, FileHandle& handle) override {
    return hooked(operationOf(mode), path, [&] { return inner_.open(path, mode, handle); });
  }
  HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    return hooked("read", handle, [&] { return inner_.read(handle, buffer, size, got); });
  }
  HostError write(FileHandle handle, std::string_view bytes) override {
    return hooked("write", handle, [&] { return inner_.write(handle, bytes); });
  }
  HostError close(FileHandle handle) override { return inner_.close(handle); }
  void discard(FileHandle handle) override { inner_.discard(handle); }
  HostError identify(FileHandle handle, FileIdentity& identity) override {
    return hooked("identify", handle, [&] { return inner_.identify(handle, identity); });
  }
  std::string nameOf(FileHandle handle) override { return inner_.nameOf(handle); }
  HostError locatePath(const std::string& path, PathPlace& place) override {
    return hooked("locate", path, [&] { return inner_.locatePath(path, place); });
  }
  std::vector<std::string> spellingsOf(const std::string& path) override {
    return inner_.spellingsOf(path);
  }
  HostError deleteFile(const std::string& path, const FileIdentity& expected) override {
    return hooked("delete", path, [&] { return inner_.deleteFile(path, expected); });
  }
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override {
    return hooked("rename", oldPath + " " + newPath,
                  [&] { return inner_.renameFile(oldPath, newPath); });
  }
  HostError moveFile(const std::string& path, const FileIdentity& expected,
                     const std::string& toPath) override {
    return hooked("move", path + " " + toPath,
                  [&] { return inner_.moveFile(path, expected, toPath); });
  }
  HostError findCopy(const std::string& path, const FileIdentity& expected,
                     const std::string& directory,
                     const std::function<bool(const std::string&)>& isCopy,
                     std::string& copyName) override {
    copyName.clear();
    return hooked("find-copy", path + " " + directory,
                  [&] { return inner_.findCopy(path, expected, directory, isCopy, copyName); });
  }

 protected:
  // Before an operation on a path (two for a rename, a move and a search for
  // a copy, joined by a space) or on an open file: an error here is the
  // operation's, and it is not passed on. The operation is named as the fault
  // log writes it ("open-read", "write", ...).
  virtual HostError before(const char* /*operation*/, std::string_view /*paths*/) {
    return hostOk();
  }
  virtual HostError before(const char* /*operation*/, FileHandle /*handle*/) { return hostOk(); }
  // What the operation returns, given its result (or before's error).
  virtual HostError after(HostError result) { return result; }

  // The fault log's name for opening in that mode (kNames in OpenMode's order).
  static const char* operationOf(OpenMode mode) {
    constexpr const char* kNames[] = {"open-read", "open-write", "open-append", "open-replace"};
    return kNames[static_cast<int>(mode)];
  }

  FileSystem& inner_;

 private:
  template <typename Subject, typename Call>
  HostError hooked(const char* operation, const Subject& subject, Call call) {
    if (auto e = before(operation, subject)) return after(e);
    return after(call());
  }
};

}  // namespace jk
