#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/posix/posix_errors.h"

namespace jk {

namespace {

constexpr std::size_t kReadAhead = 4096;
// As many links as the kernel itself follows in one path.
constexpr int kLinksFollowed = 40;
constexpr std::size_t kUniquePart = 6;
// A move across file systems refused because the original changed meanwhile.
constexpr const char* kCopiedChanged = "changed while it was copied";
constexpr const char* kMovedChanged = "changed while it was moved";

std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The directory part of a host path, as the listings key it ("" for the
// current directory).
std::string directoryPartOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A directory as the system calls name it: "." for the current one.
std::string holderOf(const std::string& directory) {
  return directory.empty() ? "." : directory;
}

// The directory that holds what path names.
std::string parentOf(const std::string& path) {
  return holderOf(directoryPartOf(path));
}

std::string namePartOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file beside a target that a replacement is written to, before its
// unique part.
std::string replacementNameOf(const std::string& targetName) {
  return "." + targetName + std::string(kReplacementSuffix);
}

// A failure of a name in path: when it is missing, the file's (53) if its
// directory is there, else the directory's (76).
HostError missing(const std::string& path, int hostErrno) {
  if (hostErrno != ENOENT) return hostErrorOf(hostErrno);
  struct stat st;
  if (::stat(parentOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return hostErrorOf(HostErrorKind::PathNotFound, ENOENT);
  return hostErrorOf(ENOENT);
}

// Whether path names an entry, a link that leads nowhere included.
bool present(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool readOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

HostError readOnlyFile() {
  return hostFailure(HostErrorKind::AccessDenied, "Permission denied (read-only file)");
}

HostError isDirectory() {
  return hostErrorOf(HostErrorKind::AccessDenied, EISDIR);
}

// A FIFO, socket or device where a file was asked for: opening it could wait
// for another program, or read what is not a file.
HostError notRegularFile() {
  return hostFailure(HostErrorKind::AccessDenied, "not a regular file");
}

// The superuser follows a link (its lstat in st) only when it belongs to root
// or to the owner of the directory that holds it.
HostError trustedLink(const std::string& holder, const struct stat& st) {
  struct stat directory;
  if (::stat(holderOf(holder).c_str(), &directory) != 0) return hostErrorOf(errno);
  if (st.st_uid != 0 && st.st_uid != directory.st_uid)
    return hostFailure(HostErrorKind::PermissionDenied, "symbolic link owned by another account");
  return hostOk();
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The target of a symbolic link; empty when it cannot be read.
std::string linkTarget(const std::string& link) {
  std::vector<char> buffer(PATH_MAX);
  ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// The names a path is made of, in order, without the empty ones.
std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t from = 0; from < path.size();) {
    const std::size_t stop = std::min(path.find('/', from), path.size());
    if (stop > from) names.push_back(path.substr(from, stop - from));
    from = stop + 1;
  }
  return names;
}

// The superuser's rule for links: a symbolic link met while resolving any
// path the run acts on is followed only when it belongs to root or to the
// owner of the directory that holds it; any other is refused (70). Every
// way this host resolves a path applies it: locating (each directory as it
// is found, each final link as it is followed), the one opener, and the
// one finder of the entry a deletion, move, rename or copy search acts on.
//
// Where a judged path ends: the file it leads to, through a final link too.
struct Judged {
  bool reached = false;    // the path leads to something that is there
  bool finalLink = false;  // its last name is a symbolic link
  struct stat file {};
};

// Judges the link at link (its lstat in st) in the directory holder, then
// the links of its target.
HostError judgeLink(const std::string& holder, const std::string& link, const struct stat& st,
                    int& linksLeft, Judged* end);

// Judges every link that resolving path meets, its last name included;
// end, when given, tells where it ended. What is missing is left for the
// operation to report.
HostError judgePath(const std::string& path, int& linksLeft, Judged* end) {
  std::vector<std::string> names = namesIn(path);
  std::erase(names, ".");
  // The path as walked so far; a link in it has been judged, so the kernel
  // may follow it from here on.
  std::string at = path.starts_with('/') ? "/" : "";
  if (end) *end = Judged{};
  if (names.empty() && end) end->reached = ::stat(holderOf(at).c_str(), &end->file) == 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    std::string next = joined(at, names[i]);
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) return hostOk();
    if (S_ISLNK(st.st_mode)) {
      Judged target;
      if (auto e = judgeLink(at, next, st, linksLeft, last ? &target : nullptr)) return e;
      if (last && end) *end = Judged{target.reached, true, target.file};
    } else if (last && end) {
      *end = Judged{true, false, st};
    }
    at = std::move(next);
  }
  return hostOk();
}

HostError judgeLink(const std::string& holder, const std::string& link, const struct stat& st,
                    int& linksLeft, Judged* end) {
  if (--linksLeft < 0) return hostErrorOf(ELOOP);
  if (auto e = trustedLink(holder, st)) return e;
  std::string target = linkTarget(link);
  // A link that cannot be read leads nowhere: the operation fails on its own.
  if (target.empty()) return hostOk();
  if (!target.starts_with('/')) target = joined(holder, target);
  return judgePath(target, linksLeft, end);
}

// The same with the kernel's whole budget of links.
HostError judgePath(const std::string& path, Judged* end) {
  int linksLeft = kLinksFollowed;
  return judgePath(path, linksLeft, end);
}

// Whether the file opened through path's final link is the one a judgement
// of path reaches: a link changed since it was judged proves nothing.
bool reachedBy(const std::string& path, Judged judged, const struct stat& opened) {
  // A file made by the open itself, behind a link that led nowhere, is
  // judged now that it is there.
  if (!judged.reached && judgePath(path, &judged)) return false;
  return judged.reached && sameFile(judged.file, opened);
}

// "." and ".." taken lexically, as DOS does: ".." at the top stays there.
std::string normalisedBelowRoot(const std::string& rest) {
  std::vector<std::string> kept;
  for (std::string& name : namesIn(rest)) {
    if (name == ".." && !kept.empty())
      kept.pop_back();
    else if (name != "." && name != "..")
      kept.push_back(std::move(name));
  }
  std::string path;
  for (const std::string& name : kept) path += (path.empty() ? "" : "/") + name;
  // What ends in a separator, "." or ".." names a directory.
  const std::string last = namePartOf(rest);
  if (!path.empty() && (last.empty() || last == "." || last == "..")) path += '/';
  return path;
}

// Gives a file a new name only if that name is free; where the file system
// cannot say so atomically, a hard link does the same test.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  long r =
      ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /* NOREPLACE */);
  if (r == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    int e = errno;
    ::unlink(to.c_str());
    return e;
  }
  return 0;
}

// A failure where what is missing is a directory: making a name in a target's
// directory (gone, or one that holds no files, such as /proc, is the target's
// path not found; never a source gone), or entering one.
HostError directoryFailure(int err) {
  if (err == ENOENT || err == ENOTDIR) return hostErrorOf(HostErrorKind::PathNotFound, err);
  return hostErrorOf(err);
}

// A file that a run as root has just made (never one it reached through a
// link) goes to the owner and group of its directory, as if the door's own
// account had made it; 0, or the errno that stopped it. A file system that
// keeps its owners to itself (EPERM) leaves it root's.
int giveToDirectoryOwner(int fd, const std::string& directory) {
  struct stat st;
  if (::stat(holderOf(directory).c_str(), &st) != 0) return errno;
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) return errno;
  return 0;
}

FileIdentity identityOf(const struct stat& st) {
  const auto seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  return {.known = true,
          .volume = static_cast<std::uint64_t>(st.st_dev),
          .file = static_cast<std::uint64_t>(st.st_ino),
          .size = static_cast<std::uint64_t>(st.st_size),
          .modified = seconds * 1000000000 + st.st_mtim.tv_nsec,
          .modifiedSeconds = seconds,
          .links = static_cast<std::uint32_t>(st.st_nlink)};
}

int openToRead(const std::string& path) {
  return retryOnEintr(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
}

// The ordinary file found at source (found, its lstat) opened to be read,
// refused unless it is still that file as it was.
HostError openUnchanged(const std::string& source, const struct stat& found, Descriptor& in) {
  in.fd = openToRead(source);
  if (in.fd < 0) return missing(source, errno);
  struct stat opened;
  if (::fstat(in.fd, &opened) != 0 || !identityOf(opened).unchanged(identityOf(found)))
    return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
  return hostOk();
}

// Whether two open files hold the same size bytes from their start; err is
// set when one could not be read.
bool sameBytes(int a, int b, off_t size, int& err) {
  std::array<char, 32768> left;
  std::array<char, 32768> right;
  off_t at = 0;
  while (at < size) {
    std::size_t want = static_cast<std::size_t>(std::min<off_t>(size - at, left.size()));
    ssize_t n = retryOnEintr([&] { return ::pread(a, left.data(), want, at); });
    ssize_t m = n <= 0 ? 0 : retryOnEintr([&] {
      return ::pread(b, right.data(), static_cast<std::size_t>(n), at);
    });
    if (n < 0 || m < 0) {
      err = errno;
      return false;
    }
    if (n == 0 || m != n ||
        std::memcmp(left.data(), right.data(), static_cast<std::size_t>(n)) != 0)
      return false;
    at += n;
  }
  char extra;
  return ::pread(a, &extra, 1, at) == 0 && ::pread(b, &extra, 1, at) == 0;
}

// Puts the directory's names on the disk; 0, or the errno of a flush that
// failed (one that cannot be opened is left as it is).
int flushDirectory(const std::string& directory) {
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return 0;
  return ::fsync(dir.fd) == 0 ? 0 : errno;
}

// How far a listing is trusted when it holds no spelling of a name.
enum class Look {
  kListing,  // as it is: a no-replace rename guards the name as spelled
  kOpen,     // read afresh for a name it answered as missing before
  kCreate,   // read afresh: a file made beside another's spelling would hide it
};

// Where a DOS path leads: its directory on the host (found case-
// insensitively), the name as the program spells it, and the name of the
// existing entry that it matches (empty when there is none).
struct Place {
  std::string directory;
  std::string name;
  std::string existing;
  std::string existingPath() const { return joined(directory, existing); }
  std::string spelledPath() const { return joined(directory, name); }
};

// A file the program makes, open under its temporary name in its target's
// directory, held with an exclusive lock that tells a later run it is in
// use. Going out of scope closes it and leaves the file, as a kill would.
struct NewFile : Descriptor {
  // A second descriptor of the same open file, which keeps the lock from
  // the close of the first until the file has its name.
  Descriptor lock;
  std::string temporary;  // empty once the file has its name
};

void dropNewFile(NewFile& made) {
  made.reset();
  made.lock.reset();
  if (!made.temporary.empty()) ::unlink(made.temporary.c_str());
  made.temporary.clear();
}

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

// The names of each directory by their case-folded form, each set in byte
// order: read on the first name not found as spelled, then kept current with
// this run's own creates, deletes and renames. Other programs are kept from
// harm by the no-replace rename and the identity checks, not by these
// listings.
struct Listings {
  struct Listing {
    std::map<std::string, std::set<std::string>> byFolded;
    // Folded names it answered as missing to an open.
    std::set<std::string> missed;
  };
  // By the directory's path as used ("." for the current one).
  std::map<std::string, Listing> byDirectory;

  // The listing of directory ("." for the current one), read when there is
  // none yet; null (errno set) when it cannot be read.
  Listing* listingOf(const std::string& directory) {
    auto it = byDirectory.find(directory);
    if (it != byDirectory.end()) return &it->second;
    DIR* d = ::opendir(directory.c_str());
    if (!d) return nullptr;
    Listing& listing = byDirectory[directory];
    while (dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") listing.byFolded[foldedName(name)].insert(std::move(name));
    }
    ::closedir(d);
    return &listing;
  }

  // The case variants of name in directory, in byte order (exact one
  // included), from its listing, read when there is none yet.
  std::vector<std::string> variantsOf(const std::string& directory, const std::string& name,
                                      Look look = Look::kListing) {
    const std::string key = holderOf(directory);
    const std::string folds = foldedName(name);
    const bool fresh = byDirectory.count(key) == 0;
    Listing* listing = listingOf(key);
    if (!listing) return {};
    auto found = listing->byFolded.find(folds);
    const bool again =
        look == Look::kCreate || (look == Look::kOpen && listing->missed.count(folds));
    if (found == listing->byFolded.end() && again && !fresh) {
      // Another program (a caller starting a game) may have made the name
      // since the listing was read.
      byDirectory.erase(key);
      if (!(listing = listingOf(key))) return {};
      found = listing->byFolded.find(folds);
    }
    if (found == listing->byFolded.end()) {
      if (look != Look::kListing) listing->missed.insert(folds);
      return {};
    }
    return {found->second.begin(), found->second.end()};
  }

  // The entry of directory that name matches: name itself when it exists,
  // else the first case variant in byte order; empty when none.
  std::string findName(const std::string& directory, const std::string& name,
                       bool exactKnownMissing = false, Look look = Look::kListing) {
    if (!exactKnownMissing && present(joined(directory, name))) return name;
    for (const std::string& variant : variantsOf(directory, name, look)) {
      if (present(joined(directory, variant))) return variant;
      listAsGone(directory, variant);
    }
    return {};
  }

  // This run's own changes to a directory.
  void listAsMade(const std::string& directory, const std::string& name) {
    auto it = byDirectory.find(holderOf(directory));
    if (it == byDirectory.end()) return;
    it->second.byFolded[foldedName(name)].insert(name);
    it->second.missed.erase(foldedName(name));
  }

  void listAsGone(const std::string& directory, const std::string& name) {
    auto it = byDirectory.find(holderOf(directory));
    if (it == byDirectory.end()) return;
    auto f = it->second.byFolded.find(foldedName(name));
    if (f == it->second.byFolded.end()) return;
    f->second.erase(name);
    if (!f->second.empty()) return;
    it->second.byFolded.erase(f);
    // Gone: as good as answered missing.
    it->second.missed.insert(foldedName(name));
  }

  void renamed(const std::string& from, const Place& to) {
    listAsGone(directoryPartOf(from), namePartOf(from));
    listAsMade(to.directory, to.name);
  }
};
// The host path of a DOS path; fixedPrefix, when asked for, is told how
// much of it is the drive's own directory.
HostError hostPathOf(const Environment& environment, const std::string& dosPath,
                     std::string& hostPath, std::size_t* fixedPrefix = nullptr) {
  if (dosPath.empty()) return hostFailure(HostErrorKind::BadFileName, "empty file name");
  if (dosPath.find('\0') != std::string::npos)
    return hostFailure(HostErrorKind::BadFileName, "NUL byte in file name");
  std::string path = dosPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  const char letter = static_cast<char>(path[0] & ~0x20);
  if (path.size() >= 2 && path[1] == ':' && letter >= 'A' && letter <= 'Z') {
    std::string setting = std::string("JKSYSOP_DRIVE_") + letter;
    std::optional<std::string> root = environment.get(setting);
    if (!root || root->empty())
      return hostFailure(
          HostErrorKind::PathNotFound,
          std::string("drive ") + letter + ": has no host directory (" + setting + " is not set)");
    std::string base = *root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (fixedPrefix) *fixedPrefix = base.size();
    // The drive's current directory is its root, and nothing climbs above it.
    path = path.size() == 2 ? base : joined(base, normalisedBelowRoot(path.substr(2)));
  }
  if (path.size() >= PATH_MAX) return hostErrorOf(HostErrorKind::BadFileName, ENAMETOOLONG);
  hostPath = std::move(path);
  return hostOk();
}

}  // namespace

// What one PosixFileSystem knows of the host and holds open, and the ways it
// finds, opens and makes files, which the operations share.
struct PosixFileSystem::Run {
  const Environment& environment;
  // The run has the powers of root: see the superuser's rule for links.
  const bool superuser;
  std::map<FileHandle, Open> files;
  Listings listings;
  Descriptor doorLock;  // the door directory, held for this run
  std::function<void(const std::string&)> steps;
  // The read-ahead of the last file closed, taken by the next file read: a
  // thousand Game files are read one after another.
  std::vector<char> spareReadAhead;

  Run(const Environment& settings, bool root) : environment(settings), superuser(root) {}

  void step(const char* name) const {
    if (steps) steps(name);
  }

  void discard(FileHandle handle) {
    auto node = files.extract(handle);
    if (node.empty()) return;
    if (node.mapped().replacement)
      dropNewFile(*node.mapped().replacement);
    else
      ::close(handle);
  }

  // Where a DOS path leads (see Place).
  // nameKnownMissing: the name as spelled was just found missing, so only its
  // case variants are looked for.
  // directoryOnly: only the directory is looked for, not the final name.
  HostError locate(const std::string& dosPath, Place& place, bool nameKnownMissing = false,
                   bool directoryOnly = false) {
    std::string path;
    std::size_t fixed = 0;
    if (auto e = hostPathOf(environment, dosPath, path, &fixed)) return e;
    return locateHostPath(path, fixed, place, nameKnownMissing, directoryOnly);
  }

  // The same for a path of the host; the first fixedPrefix bytes are taken as
  // they are.
  HostError locateHostPath(const std::string& path, std::size_t fixedPrefix, Place& place,
                           bool nameKnownMissing = false, bool directoryOnly = false) {
    place = Place{};
    place.name = namePartOf(path);
    const std::string directoryPart = path.substr(0, path.size() - place.name.size());

    // The drive's own directory is taken as it is; each component after it is
    // found case-insensitively.
    std::string directory = directoryPart.substr(0, fixedPrefix);
    if (directory.empty() && directoryPart.starts_with('/')) directory = "/";
    // As the superuser, each directory is judged before anything is looked for
    // in it.
    int linksLeft = kLinksFollowed;
    if (superuser && !directory.empty())
      if (auto e = judgePath(directory, linksLeft, nullptr)) return e;
    for (const std::string& component : namesIn(directoryPart.substr(directory.size()))) {
      const bool dots = component == "." || component == "..";
      std::string found = dots ? component : listings.findName(holderOf(directory), component);
      if (found.empty()) return hostErrorOf(HostErrorKind::PathNotFound, ENOENT);
      std::string next = joined(directory, found);
      struct stat st;
      if (superuser && !dots && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        if (auto e = judgeLink(directory, next, st, linksLeft, nullptr)) return e;
      directory = std::move(next);
    }
    place.directory = directory;
    if (!place.name.empty() && !directoryOnly)
      place.existing = listings.findName(holderOf(directory), place.name, nameKnownMissing);
    return hostOk();
  }

  // Moves place along while its final name is a symbolic link, each target
  // found case-insensitively, every link judged as the superuser.
  HostError followFinalLinks(Place& place) {
    for (int followed = 0;; ++followed) {
      if (place.existing.empty()) return hostOk();
      std::string link = place.existingPath();
      struct stat st;
      if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hostOk();
      if (followed == kLinksFollowed) return hostErrorOf(ELOOP);
      if (superuser)
        if (auto e = trustedLink(place.directory, st)) return e;
      std::string target = linkTarget(link);
      if (target.empty()) return hostErrorOf(errno == 0 ? EINVAL : errno);
      if (!target.starts_with('/')) target = joined(place.directory, target);
      // The target's directories are judged as they are found.
      if (auto e = locateHostPath(target, 0, place)) return e;
    }
  }

  // The host path of a DOS path as spelled, its directories judged.
  HostError spelledPath(const std::string& dosPath, std::string& hostPath) {
    if (auto e = hostPathOf(environment, dosPath, hostPath)) return e;
    if (superuser)
      if (auto e = judgePath(directoryPartOf(hostPath), nullptr)) return e;
    return hostOk();
  }

  // The entry that a deletion, move or rename acts on, as spelled, else its
  // first case variant: its host path, and its own lstat (a link is not
  // followed), each directory on the way judged.
  HostError findEntry(const std::string& dosPath, std::string& entry, struct stat& st) {
    // The name as spelled first; only a miss needs the directory search, which
    // judges the directories as it finds them.
    if (auto e = spelledPath(dosPath, entry)) return e;
    if (::lstat(entry.c_str(), &st) == 0) return hostOk();
    Place place;
    if (auto e = locate(dosPath, place, true)) return e;
    if (place.existing.empty()) return missing(place.spelledPath(), ENOENT);
    entry = place.existingPath();
    if (::lstat(entry.c_str(), &st) != 0) return missing(entry, errno);
    return hostOk();
  }

  // The entry found so (st, its lstat), judged by the file it is or, for a
  // link, leads to: refused as not found when that is no ordinary file or
  // not the one the scan read (expected), and, toChange, as read-only when
  // it is one. A deletion, a move and the search for a copy in the archive
  // all find their file through it.
  HostError findFileEntry(const std::string& dosPath, const FileIdentity& expected, bool toChange,
                          std::string& entry, struct stat& st) {
    if (auto e = findEntry(dosPath, entry, st)) return e;
    // A Game file that is a link was read through it: the file it leads to is
    // what must be unchanged (the link judged on the way); the link itself is
    // what is acted on.
    Judged end{true, false, st};
    if (S_ISLNK(st.st_mode) && superuser) {
      if (auto e = judgePath(entry, &end)) return e;
    } else if (S_ISLNK(st.st_mode)) {
      end.reached = ::stat(entry.c_str(), &end.file) == 0;
    }
    // Only ordinary files are found by the directory search.
    if (!end.reached || !S_ISREG(end.file.st_mode))
      return hostFailure(HostErrorKind::FileNotFound, "not an ordinary file");
    // Another program may have written or replaced it since it was read: what
    // was judged finished is no longer what is there.
    if (expected.known && !identityOf(end.file).unchanged(expected))
      return hostFailure(HostErrorKind::FileNotFound, "changed since the scan read it");
    // Read-only as the door sees it, through a link too.
    if (toChange && readOnly(end.file)) return readOnlyFile();
    return hostOk();
  }

  // Opened to write, not to append (the flags' O_WRONLY without O_APPEND), a
  // regular file is cut to length 0 once it is known to be one.
  HostError openExisting(const std::string& path, int flags, FileHandle& handle) {
    const bool writing = (flags & O_WRONLY) != 0;
    const bool truncate = writing && (flags & O_APPEND) == 0;
    // As the superuser the directories on the way are judged first and the name
    // is opened without following a link, so that only a link there costs a
    // judgement of its own; a write judges the whole path before it looks.
    Judged judged;
    bool judgedWhole = superuser && writing;
    if (superuser)
      if (auto e = judgePath(writing ? path : directoryPartOf(path), writing ? &judged : nullptr))
        return e;
    if (writing) {
      struct stat st;
      if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return isDirectory();
        if (readOnly(st)) return readOnlyFile();
      }
    }
    // Opened without waiting for a FIFO's other end; what it is decides next.
    int fd = -1;
    for (int attempt = 0;; ++attempt) {
      const bool follow = !superuser || (judgedWhole && judged.finalLink);
      fd = retryOnEintr([&] {
        return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW),
                      0666);
      });
      if (fd >= 0 || errno != ELOOP || follow || attempt == 2) break;
      // A link at the name: judged before it is followed.
      if (auto e = judgePath(path, &judged)) return e;
      judgedWhole = true;
    }
    if (fd < 0) {
      int err = errno;
      // A FIFO without a reader, or a socket.
      if (err == ENXIO) return notRegularFile();
      return writing ? missing(path, err) : hostErrorOf(err);
    }
    // Closed again when what is there is refused.
    Descriptor owned(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return hostErrorOf(errno);
    if (superuser && judgedWhole && judged.finalLink && !reachedBy(path, judged, st))
      return hostFailure(HostErrorKind::PermissionDenied,
                         "symbolic link changed while it was followed");
    if (S_ISDIR(st.st_mode)) return isDirectory();
    if (!S_ISREG(st.st_mode) && !(writing && S_ISCHR(st.st_mode))) return notRegularFile();
    if (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) return hostErrorOf(errno);
    if (writing) {
      // A regular file never waits on a read, so only a device needs its
      // waiting back.
      const int status = ::fcntl(fd, F_GETFL);
      if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return hostErrorOf(errno);
    }
    // Made whole before it is listed: memory running out on the way leaves
    // no record of a descriptor that the unwinding closes.
    Open open;
    open.name = namePartOf(path);
    // Truncated or written, the file is no longer as it was opened.
    if (!writing) open.opened = st;
    files[fd] = std::move(open);
    handle = std::exchange(owned.fd, -1);
    return hostOk();
  }

  // Opens the file that path names: as spelled, else the first name that
  // differs from it only in case; one that is missing is created when it is
  // opened to write, not to append.
  HostError openMatching(const std::string& path, int flags, FileHandle& handle) {
    const bool create = (flags & O_WRONLY) != 0 && (flags & O_APPEND) == 0;
    std::string hostPath;
    if (auto e = hostPathOf(environment, path, hostPath)) return e;
    HostError e = openExisting(hostPath, flags, handle);
    if (e.kind != HostErrorKind::FileNotFound && e.kind != HostErrorKind::PathNotFound) return e;
    // Only a name spelt otherwise can still be there.
    Place place;
    if (auto l = locate(path, place, true, true)) return l;
    if (place.name.empty()) return missing(place.spelledPath(), ENOENT);
    if (e.kind == HostErrorKind::PathNotFound && place.spelledPath() != hostPath) {
      // The directory is spelt otherwise: the name as spelled comes first there.
      HostError v = openExisting(place.spelledPath(), flags, handle);
      if (v.kind != HostErrorKind::FileNotFound) return v;
    }
    for (const std::string& variant :
         listings.variantsOf(place.directory, place.name, create ? Look::kCreate : Look::kOpen)) {
      place.existing = variant;
      HostError v = openExisting(place.existingPath(), flags, handle);
      if (v.kind != HostErrorKind::FileNotFound) return v;
      listings.listAsGone(place.directory, variant);  // gone since the listing was read
    }
    if (!create) {
      // A directory whose listing was read is there: the name alone is missing.
      if (listings.byDirectory.count(holderOf(place.directory)) != 0) return hostErrorOf(ENOENT);
      return missing(place.spelledPath(), ENOENT);
    }
    // Created exclusively, so it is known to be new; a name made meanwhile (or a
    // dangling link) is opened as it is.
    const std::string created = place.spelledPath();
    HostError c = openExisting(created, flags | O_CREAT | O_EXCL, handle);
    if (c.kind == HostErrorKind::FileAlreadyExists) {
      c = openExisting(created, flags | O_CREAT, handle);
    } else if (!c && superuser) {
      if (int err = giveToDirectoryOwner(handle, place.directory)) {
        discard(handle);
        ::unlink(created.c_str());
        c = hostErrorOf(err);
      }
    }
    if (c) {
      // Creating makes a missing file; what is still missing is the directory
      // that a dangling symbolic link of that name leads into.
      if (c.kind == HostErrorKind::FileNotFound)
        return hostFailure(HostErrorKind::PathNotFound,
                           "symbolic link into a directory that does not exist");
      return c;
    }
    listings.listAsMade(place.directory, place.name);
    return hostOk();
  }

  // Removes what runs killed half-way left in directory under baseName's
  // temporary names: plain files with one name, belonging to this account or
  // to owner (the account the file was made for), that no live run holds.
  void removeLeftovers(const std::string& directory, const std::string& baseName, uid_t owner) {
    const std::string base = foldedName(replacementNameOf(baseName));
    DIR* d = ::opendir(directory.c_str());
    if (!d) return;
    std::vector<std::string> victims;
    while (dirent* entry = ::readdir(d)) {
      const std::string name = foldedName(entry->d_name);
      if (name == base ||
          (name.size() == base.size() + 1 + kUniquePart && name.starts_with(base + "-")))
        victims.emplace_back(entry->d_name);
    }
    ::closedir(d);
    for (const std::string& name : victims) {
      std::string path = joined(directory, name);
      bool ours = std::any_of(files.begin(), files.end(), [&](const auto& open) {
        return open.second.replacement && open.second.replacement->temporary == path;
      });
      struct stat st;
      // Only what a run of this account could have left: a plain file with one
      // name, of this account or of the one it was being made for.
      if (ours || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
          (st.st_uid != ::geteuid() && st.st_uid != owner))
        continue;
      // A run still writing it holds its lock (a killed one's went with it);
      // where the file system has no locks, the name alone decides.
      Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (file.fd < 0) continue;
      struct stat held;
      bool same = ::fstat(file.fd, &held) == 0 && sameFile(held, st);
      bool inUse = ::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      if (same && !inUse) ::unlink(path.c_str());
    }
  }

  // Creates "." + baseName + ".new-" + a unique part in directory,
  // exclusively and never through a link, readable and writable by this
  // account alone, after removing what a killed run left under that base
  // name (see removeLeftovers); 76 when the directory cannot hold it.
  HostError createNewFile(const std::string& directory, const std::string& baseName, uid_t owner,
                          NewFile& made) {
    removeLeftovers(holderOf(directory), baseName, owner);
    // A name no one else can have planted: created exclusively, so never
    // through a link.
    const std::string pattern =
        joined(directory, replacementNameOf(baseName) + "-" + std::string(kUniquePart, 'X'));
    int fd = retryOnEintr([&] {
      made.temporary = pattern;
      return ::mkostemp(made.temporary.data(), O_CLOEXEC);
    });
    if (fd < 0) {
      // The name tried may be another's file: never ours to remove.
      const int err = errno;
      made.temporary.clear();
      return directoryFailure(err);
    }
    // Held until the file has its name, against a sweep by another run; a file
    // system without locks does without it.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    made.lock.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    made.fd = fd;
    step("created");
    return hostOk();
  }

  // Flushes the file, lets check look at it, closes it and gives it the name
  // target (replacing what is there, and listed as made, or 58 when it is
  // taken), then flushes the directory. On a failure the temporary file is
  // removed.
  HostError nameNewFile(NewFile& made, const std::string& target, bool replacing,
                        const std::function<HostError()>& check) {
    // A failure before the file has its name takes the temporary file away.
    const auto fail = [&](HostError failure) {
      dropNewFile(made);
      return failure;
    };
    if (::fsync(made.fd) != 0) return fail(hostErrorOf(errno));
    step("flushed");
    if (check)
      if (auto e = check()) return fail(e);
    if (::close(std::exchange(made.fd, -1)) != 0 && errno != EINTR) return fail(hostErrorOf(errno));
    int err = replacing ? (::rename(made.temporary.c_str(), target.c_str()) == 0 ? 0 : errno)
                        : renameWithoutReplacing(made.temporary, target);
    if (err != 0) return fail(directoryFailure(err));
    made.temporary.clear();
    made.lock.reset();
    if (replacing) listings.listAsMade(directoryPartOf(target), namePartOf(target));
    step("named");
    // The name is on the disk before anything that counts on it happens.
    err = flushDirectory(parentOf(target));
    return err == 0 || err == EINVAL || err == EROFS ? hostOk() : hostErrorOf(err);
  }

  HostError openToReplace(const std::string& path, FileHandle& handle) {
    Place place;
    if (auto e = locate(path, place)) return e;
    // A link keeps pointing where it did; the file it leads to is replaced.
    if (auto e = followFinalLinks(place)) return e;
    // No name (a path ending in a separator) names a directory.
    if (place.name.empty()) return isDirectory();
    // A new file beside another program's spelling would hide it.
    if (place.existing.empty())
      place.existing = listings.findName(place.directory, place.name, true, Look::kCreate);
    std::string targetName = place.existing.empty() ? place.name : place.existing;
    std::string target = joined(place.directory, targetName);
    struct stat st;
    bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return isDirectory();
    if (exists && !S_ISREG(st.st_mode)) return notRegularFile();
    if (exists && readOnly(st)) return readOnlyFile();

    // The account the file is made for: the old file's owner, or for a first
    // one made by root the directory's; the sweep of what a killed run left
    // counts on it.
    uid_t owner = exists ? st.st_uid : ::geteuid();
    if (!exists && superuser) {
      struct stat holder;
      if (::stat(holderOf(place.directory).c_str(), &holder) != 0) return hostErrorOf(errno);
      owner = holder.st_uid;
    }
    auto made = std::make_unique<NewFile>();
    if (auto e = createNewFile(place.directory, targetName, owner, *made)) return e;
    // The old file's owner, group and mode; a first one made by root goes to
    // the directory's owner, as any file a root run creates, and has the mode
    // that the umask leaves of 0666.
    int err = 0;
    if (exists) {
      // The owner first: a change of owner may clear the set-id bits.
      if (::fchown(made->fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) err = errno;
      if (err == 0 && ::fchmod(made->fd, st.st_mode & 07777) != 0) err = errno;
    } else {
      if (superuser) err = giveToDirectoryOwner(made->fd, place.directory);
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (err == 0 && ::fchmod(made->fd, 0666 & ~mask) != 0) err = errno;
    }
    if (err != 0) {
      dropNewFile(*made);
      return hostErrorOf(err);
    }
    // Listed whole, as every opened file is.
    Open open;
    open.target = target;
    open.replacement = std::move(made);
    const FileHandle fd = open.replacement->fd;
    files[fd] = std::move(open);
    handle = fd;
    return hostOk();
  }

  // Across file systems: a copy made whole, then the original removed.
  HostError copyThenDelete(const std::string& source, const struct stat& original,
                           const std::string& destination, const std::string& directory) {
    Descriptor in;
    if (auto e = openUnchanged(source, original, in)) return e;
    // Readable by this account alone until it is the game's own.
    NewFile copy;
    if (auto e = createNewFile(directory, namePartOf(source), original.st_uid, copy)) return e;
    const auto fail = [&](int err) {
      dropNewFile(copy);
      return hostErrorOf(err);
    };
    off_t copied = 0;
    std::array<char, 65536> buffer;
    ssize_t n = 0;
    while ((n = retryOnEintr([&] { return ::read(in.fd, buffer.data(), buffer.size()); })) > 0) {
      if (!writeWhole(copy.fd, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
        return fail(errno == 0 ? ENOSPC : errno);
      copied += n;
    }
    if (n < 0) return fail(errno);
    step("written");
    // The game's as a move within one file system keeps it: the owner first,
    // since a change of owner may clear the set-id bits, then the mode, and the
    // times last, as every write moved them on.
    // What a file system cannot record (an owner on one without owners, a mode
    // on FAT) is not the copy's fault.
    const auto kept = [](int result) {
      return result == 0 || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP ||
             errno == ENOSYS;
    };
    const timespec times[2] = {original.st_atim, original.st_mtim};
    if (!kept(::fchown(copy.fd, original.st_uid, original.st_gid)) ||
        !kept(::fchmod(copy.fd, original.st_mode & 07777)) || !kept(::futimens(copy.fd, times)))
      return fail(errno);

    // Whole: the game's size and bytes, the game itself not written meanwhile.
    const auto check = [&]() -> HostError {
      struct stat made;
      struct stat now;
      if (::fstat(copy.fd, &made) != 0 || ::fstat(in.fd, &now) != 0) return hostErrorOf(errno);
      if (!identityOf(now).unchanged(identityOf(original)))
        return hostFailure(HostErrorKind::FileNotFound, kCopiedChanged);
      if (copied != original.st_size || made.st_size != original.st_size)
        return hostFailure(HostErrorKind::DeviceIoError, "the copy is not the size of the file");
      int readErr = 0;
      if (!sameBytes(in.fd, copy.fd, original.st_size, readErr))
        return readErr != 0 ? hostErrorOf(readErr)
                            : hostFailure(HostErrorKind::DeviceIoError,
                                          "the copy does not hold the bytes of the file");
      step("checked");
      return hostOk();
    };
    if (auto e = nameNewFile(copy, destination, false, check)) return e;

    return removeOriginal(source, destination, original);
  }

  // The last step of a move across file systems, once the new name is on the
  // disk: the original removed if it is still what was moved (original, its
  // lstat), else the new name removed again and the move refused as changed
  // (53).
  HostError removeOriginal(const std::string& source, const std::string& destination,
                           const struct stat& original) {
    // A link is still the one that was moved while it is the same entry; a file
    // while it is unchanged.
    const bool link = S_ISLNK(original.st_mode);
    const auto same = [&](const struct stat& now) {
      return link ? sameFile(now, original) : identityOf(now).unchanged(identityOf(original));
    };
    struct stat now;
    int err = ::lstat(source.c_str(), &now) != 0 || !same(now) ? ENOENT : 0;
    if (err == 0 && ::unlink(source.c_str()) != 0) err = errno;
    if (err != 0) {
      ::unlink(destination.c_str());
      flushDirectory(parentOf(destination));
      if (err != ENOENT) return hostErrorOf(err);
      return hostFailure(HostErrorKind::FileNotFound, link ? kMovedChanged : kCopiedChanged);
    }
    step("deleted");
    flushDirectory(parentOf(source));
    return hostOk();
  }

  // A link moved to another file system: made again there with the same
  // target (a failure there is the target's: 76 for a directory gone or one
  // that holds no files), flushed, then removed here.
  HostError moveLinkAcross(const std::string& source, const struct stat& link,
                           const std::string& destination) {
    std::string target = linkTarget(source);
    if (target.empty()) return hostErrorOf(errno == 0 ? EINVAL : errno);
    // A link is whole the moment it is made, and never replaces a name; a
    // failure here is the archive's, as a copy's would be.
    if (::symlink(target.c_str(), destination.c_str()) != 0) return directoryFailure(errno);
    step("named");
    // It keeps its owner and time where the process may set them; a link left
    // the mover's is still one the superuser's rule trusts.
    [[maybe_unused]] int owned = ::lchown(destination.c_str(), link.st_uid, link.st_gid);
    const struct timespec times[2] = {link.st_atim, link.st_mtim};
    ::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW);
    // The new link is on the disk before the original goes.
    flushDirectory(parentOf(destination));
    return removeOriginal(source, destination, link);
  }
};

PosixFileSystem::PosixFileSystem(const Environment& environment, bool superuser)
    : run_(std::make_unique<Run>(environment, superuser)) {}

PosixFileSystem::~PosixFileSystem() {
  while (!run_->files.empty()) run_->discard(run_->files.begin()->first);
}

void PosixFileSystem::observeSteps(std::function<void(const std::string& step)> observer) {
  run_->steps = std::move(observer);
}

HostError PosixFileSystem::open(const std::string& path, OpenMode mode, FileHandle& handle) {
  if (mode == OpenMode::kRead) return run_->openMatching(path, O_RDONLY, handle);
  if (mode == OpenMode::kWrite) return run_->openMatching(path, O_WRONLY, handle);
  if (mode == OpenMode::kAppend) return run_->openMatching(path, O_WRONLY | O_APPEND, handle);
  return run_->openToReplace(path, handle);
}

HostError PosixFileSystem::read(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) {
  got = 0;
  auto it = run_->files.find(handle);
  if (it == run_->files.end()) return hostErrorOf(EBADF);
  Open& open = it->second;
  if (open.readAt == open.readEnd && !open.atEnd) {
    if (open.readAhead.empty()) {
      std::swap(open.readAhead, run_->spareReadAhead);
      open.readAhead.resize(kReadAhead);
    }
    ssize_t n =
        retryOnEintr([&] { return ::read(handle, open.readAhead.data(), open.readAhead.size()); });
    if (n < 0) return hostErrorOf(errno);
    open.readAt = 0;
    open.readEnd = static_cast<std::size_t>(n);
    open.readTotal += open.readEnd;
    // A read that left room in the buffer and took the file to its size at
    // the open has met the end: no second read is needed to be told so.
    open.atEnd = n == 0 || (open.opened && open.readEnd < open.readAhead.size() &&
                            open.readTotal >= static_cast<std::size_t>(open.opened->st_size));
  }
  got = std::min(size, open.readEnd - open.readAt);
  std::memcpy(buffer, open.readAhead.data() + open.readAt, got);
  open.readAt += got;
  return hostOk();
}

HostError PosixFileSystem::write(FileHandle handle, std::string_view bytes) {
  auto it = run_->files.find(handle);
  if (it != run_->files.end() && it->second.replacement) {
    it->second.pending.append(bytes);
    return hostOk();
  }
  if (writeWhole(handle, bytes)) return hostOk();
  // A write that took nothing, or a full disk, left bytes behind: disk full.
  int err = errno;
  return hostErrorOf(err == 0 ? HostErrorKind::DiskFull : errorKindOf(err), err);
}

HostError PosixFileSystem::close(FileHandle handle) {
  auto node = run_->files.extract(handle);
  if (node.empty()) return hostErrorOf(EBADF);
  Open& open = node.mapped();
  if (!open.readAhead.empty()) run_->spareReadAhead = std::move(open.readAhead);
  // Linux closes the descriptor even when close reports EINTR.
  if (!open.replacement)
    return ::close(handle) != 0 && errno != EINTR ? hostErrorOf(errno) : hostOk();

  // The replacement takes the target's place only once it is whole on disk.
  NewFile& made = *open.replacement;
  if (!writeWhole(handle, open.pending)) {
    int err = errno == 0 ? ENOSPC : errno;
    dropNewFile(made);
    return hostErrorOf(err);
  }
  run_->step("written");
  return run_->nameNewFile(made, open.target, true, {});
}

void PosixFileSystem::discard(FileHandle handle) {
  run_->discard(handle);
}

HostError PosixFileSystem::changeDirectory(const std::string& hostPath) {
  if (hostPath.empty()) return hostFailure(HostErrorKind::PathNotFound, "empty directory name");
  // The sysop's own argument, yet a link on the way to it that another
  // account planted is refused to the superuser as in any other path: the
  // door's directory decides where every later name leads.
  Judged judged;
  if (run_->superuser)
    if (auto e = judgePath(hostPath, &judged)) return e;
  if (::chdir(hostPath.c_str()) != 0) return directoryFailure(errno);
  struct stat here;
  if (run_->superuser && judged.finalLink &&
      (::stat(".", &here) != 0 || !judged.reached || !sameFile(here, judged.file)))
    return hostFailure(HostErrorKind::PermissionDenied,
                       "symbolic link changed while it was followed");
  run_->listings.byDirectory.clear();
  return hostOk();
}

HostError PosixFileSystem::lockDirectory() {
  Descriptor directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) return hostErrorOf(errno);
  if (retryOnEintr([&] { return ::flock(directory.fd, LOCK_EX | LOCK_NB); }) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK)
      return hostFailure(HostErrorKind::LockHeld, "another jksysop run holds the door directory");
    // A file system without locks (some network ones) must not stop the
    // nightly run: it goes on unguarded.
    if (err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == EBADF) return hostOk();
    return hostErrorOf(err);
  }
  std::swap(run_->doorLock.fd, directory.fd);
  return hostOk();
}

HostError PosixFileSystem::identify(FileHandle handle, FileIdentity& identity) {
  // What was read is the file as it was opened; a change since shows as one.
  auto it = run_->files.find(handle);
  struct stat st;
  if (it != run_->files.end() && it->second.opened)
    st = *it->second.opened;
  else if (::fstat(handle, &st) != 0)
    return hostErrorOf(errno);
  identity = identityOf(st);
  return hostOk();
}

std::string PosixFileSystem::nameOf(FileHandle handle) {
  auto it = run_->files.find(handle);
  return it == run_->files.end() ? std::string() : it->second.name;
}

HostError PosixFileSystem::locatePath(const std::string& path, PathPlace& result) {
  Place place;
  if (auto e = run_->locate(path, place)) return e;
  if (auto e = run_->followFinalLinks(place)) return e;
  result = PathPlace{};
  struct stat st;
  const std::string directory = holderOf(place.directory);
  if (::stat(directory.c_str(), &st) == 0) result.directory = identityOf(st);
  if (char* whole = ::realpath(directory.c_str(), nullptr)) {
    result.directoryName = whole;
    ::free(whole);
  }
  result.name = place.existing.empty() ? place.name : place.existing;
  if (!place.existing.empty() && ::stat(place.existingPath().c_str(), &st) == 0) {
    result.exists = true;
    result.file = identityOf(st);
  }
  return hostOk();
}

std::vector<std::string> PosixFileSystem::spellingsOf(const std::string& path) {
  Place place;
  if (run_->locate(path, place, true, true) || place.name.empty()) return {};
  std::vector<std::string> listed = run_->listings.variantsOf(place.directory, place.name);
  if (listed.size() < 2) return listed;
  // The listing may be older than the run's last look: only names still there.
  std::erase_if(listed,
                [&](const std::string& name) { return !present(joined(place.directory, name)); });
  return listed;
}

HostError PosixFileSystem::deleteFile(const std::string& path, const FileIdentity& expected) {
  // A Game file that is a link goes as the link itself.
  std::string victim;
  struct stat st;
  if (auto e = run_->findFileEntry(path, expected, true, victim, st)) return e;
  if (::unlink(victim.c_str()) != 0) return missing(victim, errno);
  run_->listings.listAsGone(directoryPartOf(victim), namePartOf(victim));
  return hostOk();
}

HostError PosixFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
  std::string source;
  if (auto e = run_->spelledPath(oldPath, source)) return e;
  // The new name as spelled is tested by the rename itself, which never
  // replaces; its other spellings are looked up in the directory listing.
  Place to;
  if (auto e = run_->locate(newPath, to, true)) return e;
  if (to.name.empty()) return hostErrorOf(EEXIST);
  std::string destination = to.spelledPath();

  // The old name as spelled is tried by the rename itself; only a miss needs
  // the search. A rename follows no link at the name: one there is renamed as
  // it is.
  struct stat fromStat;
  if (!to.existing.empty()) {
    if (auto e = run_->findEntry(oldPath, source, fromStat)) return e;
    // Taken in any case of its letters, unless only by the file being renamed
    // (a new spelling of the same name).
    for (const std::string& name : run_->listings.variantsOf(to.directory, to.name)) {
      struct stat st;
      if (::lstat(joined(to.directory, name).c_str(), &st) == 0 && !sameFile(st, fromStat))
        return hostErrorOf(EEXIST);
    }
  }
  int err = renameWithoutReplacing(source, destination);
  if (err == ENOENT) {
    if (auto e = run_->findEntry(oldPath, source, fromStat)) return e;
    err = renameWithoutReplacing(source, destination);
  }
  if (err != 0) return missing(source, err);
  run_->listings.renamed(source, to);
  return hostOk();
}

HostError PosixFileSystem::moveFile(const std::string& path, const FileIdentity& expected,
                                    const std::string& toPath) {
  // The file is found, and refused, as a deletion finds and refuses it; a
  // link is moved as the link itself.
  std::string source;
  struct stat st;
  if (auto e = run_->findFileEntry(path, expected, true, source, st)) return e;

  Place to;
  if (auto e = run_->locate(toPath, to, true)) return e;
  if (to.name.empty() || !to.existing.empty()) return hostErrorOf(EEXIST);
  const std::string destination = to.spelledPath();
  const int err = renameWithoutReplacing(source, destination);
  if (err == EXDEV) {
    if (auto e = S_ISLNK(st.st_mode) ? run_->moveLinkAcross(source, st, destination)
                                     : run_->copyThenDelete(source, st, destination, to.directory))
      return e;
  } else if (err != 0) {
    // The source's own failure when it is gone (53), the target's otherwise,
    // whose directory is then the one missing (76).
    const bool sourceThere = (err == ENOENT || err == ENOTDIR) && present(source);
    return sourceThere ? directoryFailure(err) : hostErrorOf(err);
  }
  run_->listings.renamed(source, to);
  return hostOk();
}

HostError PosixFileSystem::findCopy(const std::string& path, const FileIdentity& expected,
                                    const std::string& directory,
                                    const std::function<bool(const std::string&)>& isCopy,
                                    std::string& copyName) {
  copyName.clear();
  std::string source;
  struct stat st;
  if (auto e = run_->findFileEntry(path, expected, false, source, st)) return e;
  // A game that is a link is archived as the link: no file of the archive,
  // however like the one it leads to, stands for it.
  if (S_ISLNK(st.st_mode)) return hostOk();
  Place where;
  if (auto e = run_->locate(directory + "/.", where, true, true)) return e;
  const std::string holder = holderOf(where.directory);
  struct stat directoryStat;
  if (::stat(holder.c_str(), &directoryStat) != 0 || !S_ISDIR(directoryStat.st_mode))
    return hostErrorOf(HostErrorKind::PathNotFound, ENOENT);
  const auto* listing = run_->listings.listingOf(holder);
  if (!listing) return hostErrorOf(errno);
  // Taken out of the listing before the caller's test, which may look at
  // other paths.
  std::vector<std::string> candidates;
  for (const auto& [folds, names] : listing->byFolded)
    candidates.insert(candidates.end(), names.begin(), names.end());
  std::erase_if(candidates, [&](const std::string& name) { return !isCopy(name); });
  if (candidates.empty()) return hostOk();

  Descriptor in;
  if (auto e = openUnchanged(source, st, in)) return e;
  for (const std::string& name : candidates) {
    const std::string candidate = joined(where.directory, name);
    struct stat cs;
    // The size first: most earlier games of the same number differ in it.
    if (::lstat(candidate.c_str(), &cs) != 0 || !S_ISREG(cs.st_mode) || cs.st_size != st.st_size ||
        sameFile(cs, st) || (cs.st_uid != ::geteuid() && cs.st_uid != st.st_uid))
      continue;
    Descriptor copy(openToRead(candidate));
    struct stat held;
    if (copy.fd < 0 || ::fstat(copy.fd, &held) != 0 || !sameFile(held, cs)) continue;
    int readErr = 0;
    if (sameBytes(in.fd, copy.fd, st.st_size, readErr)) {
      copyName = name;
      return hostOk();
    }
  }
  return hostOk();
}

}  // namespace jk
