#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "platform/file_system.h"

namespace jk {

// A file the program has open on Win32, and what closing it is to do.
struct Win32OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring replacement;  // set while a replacement is being written
  std::wstring target;
  DWORD attributes = 0;  // the target's, to pass on; 0 when it was not there
};

// DOS file services on Win32. Names ignore case natively; a slash and a
// backslash both separate directories; drive letters are Windows' own.
class Win32FileSystem : public FileSystem {
 public:
  Win32FileSystem() = default;
  ~Win32FileSystem() override;
  Win32FileSystem(const Win32FileSystem&) = delete;
  Win32FileSystem& operator=(const Win32FileSystem&) = delete;

  HostError open(const std::string& path, OpenMode mode, FileHandle& handle) override;
  HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) override;
  HostError write(FileHandle handle, std::string_view bytes) override;
  HostError close(FileHandle handle) override;
  void discard(FileHandle handle) override;
  HostError changeDirectory(const std::string& hostPath) override;
  HostError lockDirectory() override;
  HostError identify(FileHandle handle, FileIdentity& identity) override;
  // Windows matches names without regard to case itself.
  std::string nameOf(FileHandle) override { return {}; }
  HostError locatePath(const std::string& path, PathPlace& place) override;
  // One directory of Windows holds a name in one spelling only.
  std::vector<std::string> spellingsOf(const std::string&) override { return {}; }
  HostError deleteFile(const std::string& path, const FileIdentity& expected) override;
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override;
  HostError moveFile(const std::string& path, const FileIdentity& expected,
                     const std::string& toPath) override;
  HostError findCopy(const std::string& path, const FileIdentity& expected,
                     const std::string& directory,
                     const std::function<bool(const std::string&)>& isCopy,
                     std::string& copyName) override;

 private:
  HostError fileOf(FileHandle handle, HANDLE& file) const;

  std::map<FileHandle, Win32OpenFile> open_;
  FileHandle nextHandle_ = 3;
  HANDLE lock_ = INVALID_HANDLE_VALUE;  // the door directory's, once taken
};

}  // namespace jk
