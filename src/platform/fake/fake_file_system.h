#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace jk {

// Thrown by the fake file system to stop a run dead, as a crash would.
struct SimulatedCrash {};

// An in-memory directory tree for tests. Paths are kept with '/' between
// directories; a backslash is read as '/'. It records every operation and can
// be armed to fail one of them or to crash after one.
class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::string bytes;
    bool readOnly = false;
    bool hidden = false;     // invisible to the deletion's directory search
    bool directory = false;  // a directory named like a file
    bool full = false;       // every write fails with 61, as /dev/full does
    bool fifo = false;       // a special file that is neither regular nor a device
    bool device = false;     // a character device (/dev/null): a bulletin may be one
    std::uint64_t id = 0;    // its identity; names sharing one are hard links
    std::int64_t modified = 0;
  };

  // Sets up a file; its directory must exist (the current one always does).
  void add(const std::string& path, std::string bytes);
  File& file(const std::string& path);
  bool exists(const std::string& path) const;
  std::string contents(const std::string& path) const;
  void remove(const std::string& path);
  void addDirectory(const std::string& path);
  // Gives an existing file a second name (a hard link; the bytes are copied,
  // the identity shared).
  void link(const std::string& existing, const std::string& newPath);
  // Another run holds the door directory: lockDirectory fails with 70.
  bool lockedByAnotherRun = false;
  bool locked() const { return locked_; }
  // Every file, by its exact name, in byte order.
  const std::map<std::string, File>& files() const { return files_; }

  // Operations so far ("open-read JUMPKING.001", "write BLT5", ...).
  const std::vector<std::string>& log() const { return log_; }
  int operationCount() const { return static_cast<int>(log_.size()); }

  // Arms the fake: operation k (counting from 1) fails with this number.
  void failOperation(int k, int number) {
    failAt_ = k;
    failNumber_ = number;
  }
  // After operation k has taken effect, the run stops dead (SimulatedCrash).
  void crashAfter(int k) { crashAfter_ = k; }
  // Called before each operation with its number and text; may change the files.
  std::function<void(int, const std::string&)> beforeOperation;
  // Whether the armed failure has fired.
  bool faultFired() const { return faultFired_; }

  HostError openForReading(const std::string& path, FileHandle& handle) override;
  HostError openForWriting(const std::string& path, FileHandle& handle) override;
  HostError openForAppending(const std::string& path, FileHandle& handle) override;
  HostError openForReplacing(const std::string& path, FileHandle& handle) override;
  HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) override;
  HostError write(FileHandle handle, std::string_view bytes) override;
  HostError close(FileHandle handle) override;
  void discard(FileHandle handle) override;
  HostError changeDirectory(const std::string& hostPath) override;
  HostError lockDirectory() override;
  HostError identify(FileHandle handle, FileIdentity& identity) override;
  HostError locatePath(const std::string& path, PathPlace& place) override;
  HostError deleteFile(const std::string& path, const FileIdentity& expected) override;
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override;

  int openHandles() const { return static_cast<int>(open_.size()); }

 private:
  struct Open {
    std::string key;
    bool writing = false;
    bool replacing = false;
    std::size_t position = 0;
    std::string pending;  // the replacement's bytes
  };

  HostError openForReadingAt(const std::string& path, FileHandle& handle);
  HostError openForWritingAt(const std::string& path, FileHandle& handle);
  HostError openForAppendingAt(const std::string& path, FileHandle& handle);
  HostError openForReplacingAt(const std::string& path, FileHandle& handle);
  HostError readAt(FileHandle handle, char* buffer, std::size_t size, std::size_t& got);
  HostError writeAt(FileHandle handle, std::string_view bytes);
  HostError closeAt(FileHandle handle);
  HostError deleteFileAt(const std::string& path, const FileIdentity& expected);
  FileIdentity identityOf(const std::string& key) const;
  // A file made now gets a new identity; every write moves its time on.
  void touch(File& f);
  HostError renameFileAt(const std::string& oldPath, const std::string& newPath);
  HostError settle(HostError result);

  // Counts the operation; returns the armed failure when it is this one.
  HostError begin(const std::string& what);
  // The key of an existing file: exact name first, else the first in byte
  // order that differs only in case.
  std::string resolve(const std::string& path) const;
  // The path with its directory as the fake holds it (found without regard to
  // case), "." components dropped.
  std::string spelled(const std::string& path) const;
  HostError checkDirectory(const std::string& path) const;

  std::map<std::string, File> files_;
  std::set<std::string> directories_{""};
  std::map<FileHandle, Open> open_;
  FileHandle nextHandle_ = 10;
  std::vector<std::string> log_;
  int failAt_ = 0;
  int failNumber_ = 0;
  int crashAfter_ = 0;
  std::uint64_t nextId_ = 1;
  std::int64_t now_ = 1;
  bool locked_ = false;
  bool faultFired_ = false;
};

}  // namespace jk
