#pragma once

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace jk {

// DOS file services on a POSIX host. A backslash separates directories; a
// drive letter is mapped through JKSYSOP_DRIVE_<LETTER>; every component of a
// path is matched without regard to ASCII case, the exact spelling first.
class PosixFileSystem : public FileSystem {
 public:
  // superuser: the run has the powers of root, so a symbolic link planted by
  // another account must not steer its writes (told apart for the tests).
  // Not copied: it holds the door directory's lock.
  explicit PosixFileSystem(const Environment& environment, bool superuser = ::geteuid() == 0);
  ~PosixFileSystem() override;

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
  HostError moveFile(const std::string& path, const FileIdentity& expected,
                     const std::string& toPath) override;
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override;
  HostError findCopy(const std::string& path, const FileIdentity& expected,
                     const std::string& directory,
                     const std::function<bool(const std::string&)>& isCopy,
                     std::string& copyName) override;

  // Called after each step of making a file ("created", "written", "flushed",
  // "checked", "named") and of a move across file systems ("deleted", once
  // the original is gone), for tests that stop a run dead in the middle of
  // one: what the step left stays as a killed run would leave it.
  void observeSteps(std::function<void(const std::string& step)> observer);

 private:
  // What the run knows of the host and holds open (kept with the code that
  // uses it).
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace jk
