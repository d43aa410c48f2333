#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace jk {

// An in-memory directory tree for tests. Paths are kept with '/' between
// directories; a backslash is read as '/'. Faults are injected by wrapping it
// (FaultInjectingFileSystem).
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
    std::int64_t modifiedSeconds = 0;  // the time that tells its age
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

  HostError open(const std::string& path, OpenMode mode, FileHandle& handle) override;
  HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) override;
  HostError write(FileHandle handle, std::string_view bytes) override;
  HostError close(FileHandle handle) override;
  void discard(FileHandle handle) override;
  HostError changeDirectory(const std::string& hostPath) override;
  HostError lockDirectory() override;
  HostError identify(FileHandle handle, FileIdentity& identity) override;
  std::string nameOf(FileHandle handle) override;
  HostError locatePath(const std::string& path, PathPlace& place) override;
  std::vector<std::string> spellingsOf(const std::string& path) override;
  HostError deleteFile(const std::string& path, const FileIdentity& expected) override;
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override;
  HostError moveFile(const std::string& path, const FileIdentity& expected,
                     const std::string& toPath) override;
  HostError findCopy(const std::string& path, const FileIdentity& expected,
                     const std::string& directory,
                     const std::function<bool(const std::string&)>& isCopy,
                     std::string& copyName) override;

  // Directories on another volume: a move into one copies, as the hosts do:
  // to "." + the original's name + ".new-N" beside the target (first
  // removing what a killed run left under that name), then named, then the
  // original deleted. The copy's steps happen inside one operation, so the
  // fake itself can fail one of them ("copy-create", "copy-write",
  // "copy-flush", "copy-check", "copy-close", "copy-name", "copy-delete"),
  // and calls afterCopyStep once each has taken its effect (to stop the run
  // there, as a kill would).
  std::set<std::string> otherVolumeDirectories;
  std::string failingCopyStep;
  HostErrorKind failingCopyKind = HostErrorKind::DiskFull;
  std::function<void(const std::string& step)> afterCopyStep;

  int openHandles() const { return static_cast<int>(open_.size()); }

 private:
  HostError openToRead(const std::string& path, FileHandle& handle);
  HostError openToWrite(const std::string& path, FileHandle& handle);
  HostError openToAppend(const std::string& path, FileHandle& handle);
  HostError openToReplace(const std::string& path, FileHandle& handle);
  struct Open {
    std::string key;
    bool writing = false;
    bool replacing = false;
    std::size_t position = 0;
    std::string pending;  // the replacement's bytes
  };

  FileIdentity identityOf(const std::string& key) const;
  // A file made now gets a new identity; every write moves its time on.
  void touch(File& f);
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
  std::uint64_t nextId_ = 1;
  std::int64_t now_ = 1;
  bool locked_ = false;
};

}  // namespace jk
