#pragma once

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace jk {

// A fresh directory on the real disk for one test of the host services,
// removed afterwards even when an assertion failed or a test made its files
// read-only. Header only: it belongs to the tests, not to the program.
class PosixTestDirectory {
 public:
  PosixTestDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jksysop-host-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~PosixTestDirectory() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (!it->is_symlink())
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  PosixTestDirectory(const PosixTestDirectory&) = delete;
  PosixTestDirectory& operator=(const PosixTestDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
  }
  std::string contents(const std::string& name) const { return read(path_ / name); }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in a directory of the tree, sorted, separated by blanks.
  std::string names(const std::string& directory = "") const {
    std::set<std::string> sorted;
    for (const auto& entry : std::filesystem::directory_iterator(path_ / directory))
      sorted.insert(entry.path().filename().string());
    std::string text;
    for (const auto& name : sorted) text += (text.empty() ? "" : " ") + name;
    return text;
  }

 private:
  std::filesystem::path path_;
};

// Another file system for a test of moves across file systems: a tmpfs
// mounted on a fresh directory of the test's own, in a mount namespace of the
// test process alone, so that nothing outside the process sees it. Only root
// may have one; where it cannot be had, why is in reason().
class PrivateFileSystem {
 public:
  // options: tmpfs's own ("size=16k" for a volume that fills at once).
  explicit PrivateFileSystem(const char* options = nullptr) {
    static bool unshared = false;
    if (!unshared) {
      if (::unshare(CLONE_NEWNS) != 0) {
        reason_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
        return;
      }
      // Mounts made here stay here.
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason_ = std::string("mounts not private: ") + std::strerror(errno);
        return;
      }
      unshared = true;
    }
    if (::mount("jksysop-test", place_.path().c_str(), "tmpfs", 0, options) != 0) {
      reason_ = std::string("tmpfs not mounted: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~PrivateFileSystem() {
    if (mounted_) ::umount2(place_.path().c_str(), MNT_DETACH);
  }
  PrivateFileSystem(const PrivateFileSystem&) = delete;
  PrivateFileSystem& operator=(const PrivateFileSystem&) = delete;

  bool available() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const PosixTestDirectory& directory() const { return place_; }

 private:
  PosixTestDirectory place_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace jk
