#pragma once

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/posix/posix_errors.h"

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
  void observeSteps(std::function<void(const std::string& step)> observer) {
    steps_ = std::move(observer);
  }

 private:
  HostError openToReplace(const std::string& path, FileHandle& handle);
  // Where a DOS path leads: its directory on the host (found case-
  // insensitively), the name as the program spells it, and the name of the
  // existing entry that it matches (empty when there is none).
  struct Place {
    std::string directory;
    std::string name;
    std::string existing;
    std::string existingPath() const;
    std::string spelledPath() const;
  };

  // The names of the directories this run looks in, by their case-folded
  // form (kept with the code that reads them).
  struct Listings;

  // A file the program makes, open under its temporary name in its target's
  // directory, held with an exclusive lock that tells a later run it is in
  // use. Going out of scope closes it and leaves the file, as a kill would.
  struct NewFile : Descriptor {
    // A second descriptor of the same open file, which keeps the lock from
    // the close of the first until the file has its name.
    Descriptor lock;
    std::string temporary;  // empty once the file has its name
  };

  struct Open {
    // A replacement's new file (its descriptor the handle) and its target.
    std::unique_ptr<NewFile> replacement;
    std::string target;
    // A replacement is seen by no one before it is complete, so its bytes go
    // to the disk in one write at close.
    std::string pending;
    // Reads are served from a look-ahead of a few kilobytes.
    std::vector<char> readAhead;
    std::size_t readAt = 0;
    std::size_t readEnd = 0;
    // The name opened, within its directory.
    std::string name;
    // The file as it was opened, for reading: its identity, and its size,
    // which tells a read that took the rest of it.
    std::optional<struct stat> opened;
    std::size_t readTotal = 0;
    bool atEnd = false;
  };

  // The host path of a DOS path; fixedPrefix, when asked for, is told how
  // much of it is the drive's own directory.
  HostError hostPathOf(const std::string& dosPath, std::string& hostPath,
                       std::size_t* fixedPrefix = nullptr) const;
  // nameKnownMissing: the name as spelled was just found missing, so only its
  // case variants are looked for.
  // directoryOnly: only the directory is looked for, not the final name.
  HostError locate(const std::string& dosPath, Place& place, bool nameKnownMissing = false,
                   bool directoryOnly = false);
  // The same for a path of the host; the first fixedPrefix bytes are taken as
  // they are.
  HostError locateHostPath(const std::string& path, std::size_t fixedPrefix, Place& place,
                           bool nameKnownMissing = false, bool directoryOnly = false);
  // Moves place along while its final name is a symbolic link, each target
  // found case-insensitively, every link judged as the superuser.
  HostError followFinalLinks(Place& place);

  // The host path of a DOS path as spelled, its directories judged.
  HostError spelledPath(const std::string& dosPath, std::string& hostPath);
  // The entry that a deletion, move or rename acts on, as spelled, else its
  // first case variant: its host path, and its own lstat (a link is not
  // followed), each directory on the way judged.
  HostError findEntry(const std::string& dosPath, std::string& entry, struct stat& st);
  // The entry found so (st, its lstat), judged by the file it is or, for a
  // link, leads to: refused as not found when that is no ordinary file or
  // not the one the scan read (expected), and, toChange, as read-only when
  // it is one. A deletion, a move and the search for a copy in the archive
  // all find their file through it.
  HostError findFileEntry(const std::string& dosPath, const FileIdentity& expected, bool toChange,
                          std::string& entry, struct stat& st);
  // A link moved to another file system: made again there with the same
  // target (a failure there is the target's: 76 for a directory gone or one
  // that holds no files), flushed, then removed here.
  HostError moveLinkAcross(const std::string& source, const struct stat& link,
                           const std::string& destination);
  // Creates "." + baseName + ".new-" + a unique part in directory,
  // exclusively and never through a link, readable and writable by this
  // account alone, after removing what a killed run left under that base
  // name (see removeLeftovers); 76 when the directory cannot hold it.
  HostError createNewFile(const std::string& directory, const std::string& baseName, uid_t owner,
                          NewFile& made);
  // Flushes the file, lets check look at it, closes it and gives it the name
  // target (replacing what is there, and listed as made, or 58 when it is
  // taken), then flushes the directory. On a failure the temporary file is
  // removed.
  HostError nameNewFile(NewFile& made, const std::string& target, bool replacing,
                        const std::function<HostError()>& check);
  void dropNewFile(NewFile& made);
  void step(const char* name) const {
    if (steps_) steps_(name);
  }
  // Across file systems: a copy made whole, then the original removed.
  HostError copyThenDelete(const std::string& source, const struct stat& original,
                           const std::string& destination, const std::string& directory);
  // The last step of a move across file systems, once the new name is on the
  // disk: the original removed if it is still what was moved (original, its
  // lstat), else the new name removed again and the move refused as changed
  // (53).
  HostError removeOriginal(const std::string& source, const std::string& destination,
                           const struct stat& original);
  // Removes what runs killed half-way left in directory under baseName's
  // temporary names: plain files with one name, belonging to this account or
  // to owner (the account the file was made for), that no live run holds.
  void removeLeftovers(const std::string& directory, const std::string& baseName, uid_t owner);
  // Opened to write, not to append (the flags' O_WRONLY without O_APPEND), a
  // regular file is cut to length 0 once it is known to be one.
  HostError openExisting(const std::string& path, int flags, FileHandle& handle);
  // Opens the file that path names: as spelled, else the first name that
  // differs from it only in case; one that is missing is created when it is
  // opened to write, not to append.
  HostError openMatching(const std::string& path, int flags, FileHandle& handle);

  const Environment& environment_;
  std::map<FileHandle, Open> open_;
  std::unique_ptr<Listings> listings_;
  bool superuser_ = false;
  Descriptor lock_;  // the door directory, held for this run
  std::function<void(const std::string&)> steps_;
};

}  // namespace jk
