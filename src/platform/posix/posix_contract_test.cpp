// The POSIX host keeps the rules of every file system, on a fresh directory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/fake/fake_platform.h"
#include "platform/file_system_contract.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_test_directory.h"

namespace jk {
namespace {

// The world the shared contract tests run in: a fresh directory made the current one, with the
// host under test on it. Members are initialised in the order declared, so previous is read before
// entered changes the directory; moving them would lose the way back.
struct PosixWorld {
  PosixTestDirectory dir;
  std::filesystem::path previous = std::filesystem::current_path();
  bool entered = [this] {
    std::filesystem::current_path(dir.path());
    return true;
  }();
  FakeEnvironment environment;
  PosixFileSystem host{environment};
  std::unique_ptr<PosixFileSystem> otherRun;

  // Runs before the members are destroyed, so the process has left dir by the time dir goes.
  ~PosixWorld() { std::filesystem::current_path(previous); }
  FileSystem& files() { return host; }
  void put(const std::string& path, const std::string& bytes) { dir.put(path, bytes); }
  void makeDirectory(const std::string& path) { std::filesystem::create_directory(dir / path); }
  void makeReadOnly(const std::string& path) { ::chmod((dir / path).c_str(), 0444); }
  void anotherRunHolds(bool holds) {
    otherRun.reset();
    if (!holds) return;
    otherRun = std::make_unique<PosixFileSystem>(environment);
    // flock belongs to the open file, not the process, so this second instance really shuts out
    // host.
    EXPECT_FALSE(otherRun->lockDirectory());
  }
  bool exists(const std::string& path) const { return std::filesystem::exists(dir.path() / path); }
  std::string contents(const std::string& path) const { return dir.contents(path); }
  std::string names() const { return dir.names(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(PosixHost, FileSystemContract, PosixWorld);

}  // namespace
}  // namespace jk
