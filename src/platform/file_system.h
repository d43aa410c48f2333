#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace jk {

using FileHandle = int;

// DOS file services. Paths are as the program spells them (backslashes allowed);
// names are matched without regard to case within their directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading; 53 when it does not exist.
  virtual HostError openForReading(const std::string& path, FileHandle& handle) = 0;
  // Creates the file, or truncates an existing one to length 0.
  virtual HostError openForWriting(const std::string& path, FileHandle& handle) = 0;
  // Opens an existing file for writing at its end.
  virtual HostError openForAppending(const std::string& path, FileHandle& handle) = 0;
  // Writes a new file beside path that takes its place whole when closed; the old
  // file stays as it was if the new one is discarded or its close fails.
  virtual HostError openForReplacing(const std::string& path, FileHandle& handle) = 0;

  // Reads up to size bytes; got 0 means the physical end of the file.
  virtual HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  // Hands every byte to the host before it returns; a short write is 61.
  virtual HostError write(FileHandle handle, std::string_view bytes) = 0;
  // Closes; a file opened for replacing is flushed to disk and put in place.
  virtual HostError close(FileHandle handle) = 0;
  // Closes without putting a replacement in place (a run ended by an error).
  virtual void discard(FileHandle handle) = 0;

  // Deletes the ordinary file of that name, found by a directory search; a name
  // that is not an ordinary file counts as missing (53).
  virtual HostError deleteFile(const std::string& path) = 0;
  // Gives a file a new name; never replaces: 58 when the new name is taken.
  virtual HostError renameFile(const std::string& oldPath, const std::string& newPath) = 0;
};

}  // namespace jk
