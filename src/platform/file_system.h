#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace jk {

using FileHandle = int;

// What tells one file from another on the host (device and inode, or volume
// serial and file index), with the size and modification time that show
// whether it changed.
struct FileIdentity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the host's own units
  // The same time in whole seconds since 1970-01-01 00:00 UTC on every host,
  // to tell a file's age against the Clock's epochSeconds.
  std::int64_t modifiedSeconds = 0;
  std::uint32_t links = 0;  // names the file has

  bool sameFile(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && file == other.file;
  }
  // The same file, not written since.
  bool unchanged(const FileIdentity& other) const {
    return sameFile(other) && size == other.size && modified == other.modified;
  }
};

// Where a path leads once every link is followed: the directory holding the
// final name, that name as found on the disk (as spelled when nothing has it),
// and the file when one exists.
struct PathPlace {
  FileIdentity directory;
  std::string directoryName;  // as the host names it, whole, for the sysop's messages
  std::string name;
  bool exists = false;
  FileIdentity file;
};

// A name as DOS compares names: ASCII letters in one case, every other byte
// as it is.
inline std::string foldedName(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
inline bool sameName(std::string_view a, std::string_view b) {
  return foldedName(a) == foldedName(b);
}

// Every file the program makes (a replacement, a copy into another volume) is
// written beside its target under "." + a name + ".new", possibly followed by
// a unique part, flushed, and only then given its own name. The name is the
// target's for a replacement, the original's for a copy.
inline constexpr std::string_view kReplacementSuffix = ".new";

// How a file is opened.
enum class OpenMode {
  // An existing file, for reading; 53 when it does not exist.
  kRead,
  // Creates the file, or truncates an existing one to length 0.
  kWrite,
  // An existing file, for writing at its end.
  kAppend,
  // Writes a new file beside path that takes its place whole when closed; the
  // old file stays as it was if the new one is discarded or its close fails.
  // The new file keeps the old one's owner, group and mode where the host
  // allows; when path is a symbolic link, its target is what is replaced.
  kReplace,
};

// DOS file services. Paths are as the program spells them (backslashes allowed);
// names are matched without regard to case within their directory.
//
// No open waits: a name that is not a file of the kind asked for fails at
// once. Reading (the Config file, the Game files, JUMPKING.SCR) needs a
// regular file; writing and appending (the bulletins) a regular file or a
// character device; anything else is 75.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Makes a directory of the host (not a DOS path) the current one; 76 when
  // it does not exist.
  virtual HostError changeDirectory(const std::string& hostPath) = 0;
  // Takes the current directory (the door's) for this run alone, until the
  // file system is destroyed; LockHeld (70) when another run holds it, at
  // once: waiting for it is the caller's.
  virtual HostError lockDirectory() = 0;

  // Opens path in that mode (see OpenMode).
  virtual HostError open(const std::string& path, OpenMode mode, FileHandle& handle) = 0;

  // Reads up to size bytes; got 0 means the physical end of the file.
  virtual HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  // Hands every byte to the host before it returns; a short write is 61.
  virtual HostError write(FileHandle handle, std::string_view bytes) = 0;
  // Closes; a file opened for replacing is flushed to disk and put in place.
  virtual HostError close(FileHandle handle) = 0;
  // Closes without putting a replacement in place (a run ended by an error).
  virtual void discard(FileHandle handle) = 0;

  // The identity of an open file: the very file that was read.
  virtual HostError identify(FileHandle handle, FileIdentity& identity) = 0;
  // The name, within its directory, of the file that handle was opened on, as
  // the host holds it, so that later deletes and renames need no search;
  // empty where the host itself matches names without regard to case and the
  // program's spelling serves.
  virtual std::string nameOf(FileHandle handle) = 0;
  // Where a path leads; 76 when its directory does not exist.
  virtual HostError locatePath(const std::string& path, PathPlace& place) = 0;
  // Every name in the path's directory that is the path's name without regard
  // to case, as the host holds them (jumpking.004 and JUMPKING.004): more than
  // one is two files where the door means one. Empty where the host itself
  // matches names without regard to case, and so holds one at most, and when
  // the directory cannot be listed.
  virtual std::vector<std::string> spellingsOf(const std::string& path) = 0;

  // Deletes the ordinary file of that name, found by a directory search; a name
  // that is not an ordinary file counts as missing (53). When expected is
  // known, the file must still be that file, unchanged: otherwise it is left
  // alone and counts as missing (53). A symbolic link that leads to an
  // ordinary file is taken as that file (what was read through it), and the
  // link itself is what is deleted, moved or renamed, never its target.
  virtual HostError deleteFile(const std::string& path, const FileIdentity& expected) = 0;
  // Gives a file a new name; never replaces: 58 when the new name is taken.
  virtual HostError renameFile(const std::string& oldPath, const std::string& newPath) = 0;

  // Moves the ordinary file at path to toPath (another directory, perhaps on
  // another volume), never replacing: 58 when toPath is taken. The file is
  // found, and refused, as deleteFile finds and refuses it (53 missing or no
  // longer the expected file, 75 read-only); 53 is the file's alone: toPath's
  // directory missing or unable to hold a file is 76, and any other failure of
  // the target has the number of what failed (61 for a full volume). Across
  // volumes the copy is written under a temporary name in toPath's directory
  // (as every file the program makes), given the file's owner, group, mode and
  // modification time where the host allows, flushed, checked against the
  // file (its size and bytes), and only then given its name; the original is
  // deleted last, if it is still the file that was copied. On any failure
  // nothing is left in toPath's directory and the original stays where it
  // was; a copy's temporary that a killed run left is removed by the next copy
  // of a file of that name into the directory. A link is moved as the link
  // itself: renamed, or made again in toPath's directory with the same target
  // and then removed, its failures at the target numbered as a copy's.
  virtual HostError moveFile(const std::string& path, const FileIdentity& expected,
                             const std::string& toPath) = 0;

  // The name, in directory, of a whole copy of the ordinary file at path: an
  // ordinary file of its own there (no link, not the file itself under a
  // second name), belonging to the program's account or to the file's owner
  // where the host has owners, with the file's size and bytes, under a name
  // that isCopy accepts; empty when there is none. Such a copy is what a run
  // stopped between the two halves of a move across volumes leaves. The file
  // is found as deleteFile finds it and must still be the expected one (53
  // otherwise); 76 when directory does not exist. A file at path that is a
  // link has no copy: it is archived as the link, and no file, however like
  // the one it leads to, stands for it. Nothing is changed.
  virtual HostError findCopy(const std::string& path, const FileIdentity& expected,
                             const std::string& directory,
                             const std::function<bool(const std::string&)>& isCopy,
                             std::string& copyName) = 0;
};

}  // namespace jk
