// The Win32 host keeps the rules of every file system, on a fresh directory.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "platform/file_system_contract.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_test_directory.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// Member order matters: previous is read before root's initializer moves into the fresh directory,
// and host comes after both, because the lock is created by a bare name in the current directory.
struct Win32World {
  fs::path previous = fs::current_path();
  fs::path root = [] {
    fs::path unique = freshTestDirectory(L"jc");
    fs::current_path(unique);
    return unique;
  }();
  std::optional<Win32FileSystem> host{std::in_place};
  std::unique_ptr<Win32FileSystem> otherRun;

  ~Win32World() {
    // Their lock goes with them, before the directory.
    otherRun.reset();
    host.reset();
    // Windows does not remove a directory that is still the current one of a process, so the test
    // steps out first.
    fs::current_path(previous);
    std::error_code ignored;
    // A file that makeReadOnly marked can refuse deletion, so the attributes are reset before the
    // tree is removed.
    for (auto& entry : fs::recursive_directory_iterator(root, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(root, ignored);
  }
  FileSystem& files() { return *host; }
  void put(const std::string& path, const std::string& bytes) {
    std::ofstream(root / path, std::ios::binary) << bytes;
  }
  void makeDirectory(const std::string& path) { fs::create_directory(root / path); }
  void makeReadOnly(const std::string& path) {
    SetFileAttributesW((root / path).c_str(), FILE_ATTRIBUTE_READONLY);
  }
  // A second file system object stands for the other run: the lock file is opened unshared, so
  // even this process cannot open it twice. The old object goes first, or a repeated call with
  // true would meet its own lock.
  void anotherRunHolds(bool holds) {
    otherRun.reset();
    if (!holds) return;
    otherRun = std::make_unique<Win32FileSystem>();
    EXPECT_FALSE(otherRun->lockDirectory());
  }
  bool exists(const std::string& path) const { return fs::exists(root / path); }
  std::string contents(const std::string& path) const {
    std::ifstream in(root / path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sorted, since a directory is listed in no fixed order: files B and A give "A B".
  std::string names() const {
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator(root))
      sorted.insert(entry.path().filename().string());
    std::string text;
    for (const auto& name : sorted) text += (text.empty() ? "" : " ") + name;
    return text;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32Host, FileSystemContract, Win32World);

}  // namespace
}  // namespace jk
