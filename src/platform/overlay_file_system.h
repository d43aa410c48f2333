#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/forwarding_file_system.h"

namespace jk {

// A file system of its own over another one, which it never changes: reads
// go to the lower file system unless the overlay holds the file; what is
// created, written or replaced is kept in memory, a deletion leaves a
// whiteout, and renames and moves only shift entries of the overlay. Before
// it takes a change, the overlay asks the lower file system what it can
// without changing anything (does the directory exist, is the name taken, may
// the file be written), so that a run on it fails where the real one would.
// What only the change itself can show (a full disk, a directory that
// refuses new names) is not foreseen.
class OverlayFileSystem : public ForwardingFileSystem {
 public:
  // The lower file system is the inner one: a dry run takes its lock too (it
  // must not read a door that another run is changing), and the scan asks for
  // its names before any change is made.
  explicit OverlayFileSystem(FileSystem& lower) : ForwardingFileSystem(lower) {}
  ~OverlayFileSystem() override;
  OverlayFileSystem(const OverlayFileSystem&) = delete;
  OverlayFileSystem& operator=(const OverlayFileSystem&) = delete;

  HostError open(const std::string& path, OpenMode mode, FileHandle& handle) override;
  HostError read(FileHandle handle, char* buffer, std::size_t size, std::size_t& got) override;
  HostError write(FileHandle handle, std::string_view bytes) override;
  HostError close(FileHandle handle) override;
  void discard(FileHandle handle) override;
  HostError identify(FileHandle handle, FileIdentity& identity) override;
  std::string nameOf(FileHandle handle) override;
  HostError locatePath(const std::string& path, PathPlace& place) override;
  HostError deleteFile(const std::string& path, const FileIdentity& expected) override;
  HostError renameFile(const std::string& oldPath, const std::string& newPath) override;
  HostError moveFile(const std::string& path, const FileIdentity& expected,
                     const std::string& toPath) override;
  HostError findCopy(const std::string& path, const FileIdentity& expected,
                     const std::string& directory,
                     const std::function<bool(const std::string&)>& isCopy,
                     std::string& copyName) override;

  // The bytes that path holds as the overlay sees it; false when it has no
  // such file.
  bool contents(const std::string& path, std::string& bytes);
  // Whether the overlay holds a change for path (a file or a whiteout).
  bool changed(const std::string& path);

  // Overlay files identify as this volume, so that none looks like a file of
  // the lower file system.
  static constexpr std::uint64_t kOverlayVolume = ~std::uint64_t{0};

 private:
  // The bytes of a file that exists only in the overlay; open handles share
  // it as they would share a file on the disk.
  struct Node {
    std::string bytes;
    std::uint64_t id = 0;
    std::int64_t modified = 0;
  };
  enum class Kind { kWhiteout, kMemory, kLower };
  struct Entry {
    Kind kind = Kind::kWhiteout;
    std::shared_ptr<Node> node;  // kMemory
    std::string lowerPath;       // kLower: a renamed file, still on the lower disk
    std::string name;            // the name it was given
  };
  // A directory of the lower file system (or the path's directory spelling,
  // when the lower one cannot tell) and the name folded to lower case.
  using Key = std::pair<std::string, std::string>;
  // Where a path leads, as the lower file system answers and as the overlay
  // holds it.
  struct Where {
    Key key;
    PathPlace place;  // as the lower file system answers
    bool lowerExists = false;
    Entry* entry = nullptr;  // the overlay's change there, if it holds one
    std::string lowerPath;   // where the lower file system holds the file
    bool is(Kind kind) const { return entry && entry->kind == kind; }
    // No file there, as the overlay sees it.
    bool missing() const { return entry ? entry->kind == Kind::kWhiteout : !lowerExists; }
    // The file there is one of the lower file system.
    bool onLower() const { return entry ? entry->kind == Kind::kLower : lowerExists; }
  };
  struct Open {
    FileHandle lower = -1;  // a lower file read as it is
    std::shared_ptr<Node> node;
    bool writing = false;
    bool replacing = false;
    std::size_t position = 0;
    std::string pending;  // a replacement's bytes
    Key key;
    std::string name;
  };

  HostError where(const std::string& path, Where& w);
  Open* opened(FileHandle handle);
  // The answer to deleting or moving the file at w, without doing it.
  HostError takeable(const Where& w, const FileIdentity& expected);
  // Puts the file at from under toPath.
  HostError placeEntry(const std::string& toPath, const Where& from);
  std::shared_ptr<Node> newNode(std::string bytes);
  FileIdentity identityOf(const Node& node) const;

  std::map<Key, Entry> entries_;
  std::map<FileHandle, Open> open_;
  FileHandle nextHandle_ = 1000;
  std::uint64_t nextId_ = 1;
  std::int64_t now_ = 1;
};

}  // namespace jk
