// The in-memory fake keeps the rules the hosts keep.
#include "platform/fake/fake_file_system.h"
#include "platform/file_system_contract.h"

namespace jk {
namespace {

struct FakeWorld {
  FakeFileSystem fake;

  FileSystem& files() { return fake; }
  void put(const std::string& path, const std::string& bytes) { fake.add(path, bytes); }
  void makeDirectory(const std::string& path) {
    // A directory the fake can hold files in, listed in its own directory.
    fake.addDirectory(path);
    fake.add(path, "");
    fake.file(path).directory = true;
  }
  void makeReadOnly(const std::string& path) { fake.file(path).readOnly = true; }
  void anotherRunHolds(bool holds) { fake.lockedByAnotherRun = holds; }
  bool exists(const std::string& path) const { return fake.exists(path); }
  std::string contents(const std::string& path) const {
    return fake.exists(path) ? fake.contents(path) : "<missing>";
  }
  std::string names() const {
    std::string text;
    for (const auto& [name, file] : fake.files())
      if (name.find('/') == std::string::npos) text += (text.empty() ? "" : " ") + name;
    return text;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FileSystemContract, FakeWorld);

}  // namespace
}  // namespace jk
