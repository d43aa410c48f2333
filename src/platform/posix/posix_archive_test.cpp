// Moves into the archive on the POSIX host: a copy to another file system is
// made whole under a temporary name before it has its own, and keeps what the
// game had; a whole copy that a stopped run left is found for what it is; a
// failure of the archive is never taken for a game that is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_test_directory.h"
#include "records/run_time_error_fixture.h"
#include "startup/run_faults_fixture.h"
#include "startup/run_sequence.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr const char* kTarget = "20261222-210507-JUMPKING.005";

bool isRoot() {
  return ::geteuid() == 0;
}

// The door is the current directory while the test runs; the archive is
// "arc" beside it, or a directory on a tmpfs of the test's own.
class PosixArchiveTest : public ::testing::Test {
 protected:
  PosixArchiveTest() {
    fs::create_directory(dir.path() / "door");
    fs::current_path(dir.path() / "door");
    fs::create_directory(dir.path() / "arc");
    dir.put("door/JUMPKING.005", game);
  }
  ~PosixArchiveTest() override { fs::current_path(home); }

  // An archive on another file system; empty when the test cannot have one.
  std::string otherArchive() {
    if (!other) other = std::make_unique<PrivateFileSystem>();
    if (!other->available()) return {};
    fs::create_directories(other->directory().path() / "arc");
    return other->directory() / "arc";
  }
  FileIdentity identityOf(const std::string& path) {
    FileHandle h = -1;
    FileIdentity identity;
    EXPECT_FALSE(files.open(path, OpenMode::kRead, h)) << path;
    EXPECT_FALSE(files.identify(h, identity));
    EXPECT_FALSE(files.close(h));
    return identity;
  }
  static std::string names(const std::string& directory) {
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator(directory))
      sorted.insert(entry.path().filename().string());
    std::string text;
    for (const auto& name : sorted) text += (text.empty() ? "" : " ") + name;
    return text;
  }
  // The temporary file of a copy being made in directory.
  static std::string temporaryIn(const std::string& directory) {
    for (const auto& entry : fs::directory_iterator(directory))
      if (entry.path().filename().string().rfind(".JUMPKING.005.new-", 0) == 0)
        return entry.path().string();
    return {};
  }

  fs::path home = fs::current_path();
  PosixTestDirectory dir;
  std::unique_ptr<PrivateFileSystem> other;
  FakeEnvironment environment;
  PosixFileSystem files{environment, isRoot()};
  std::string game = std::string(70000, 'g') + "\r\nthe end of game five\r\n";
};

TEST_F(PosixArchiveTest, ACopyToAnotherFileSystemKeepsTheGamesOwnerGroupModeAndTime) {
  if (!isRoot()) GTEST_SKIP() << "only root can give a copy to another account";
  const std::string archive = otherArchive();
  if (archive.empty()) GTEST_SKIP() << "no file system of the test's own: " << other->reason();
  const std::string source = dir / "door/JUMPKING.005";
  ASSERT_EQ(::chown(source.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
  const timespec times[2] = {{1577934245, 111111111}, {1577934245, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

  ASSERT_FALSE(files.moveFile("JUMPKING.005", identityOf("JUMPKING.005"), archive + "/" + kTarget));
  EXPECT_EQ(names(archive), kTarget);
  EXPECT_FALSE(fs::exists(source));
  struct stat st {};
  ASSERT_EQ(::stat((archive + "/" + kTarget).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
  EXPECT_EQ(other->directory().contents("arc/" + std::string(kTarget)), game);
}

// The copy is checked against the game before it has its name, and the game
// against what was copied before it goes: whatever happens on the way, the
// game stays in the door, and nothing of the copy is left in the archive.
TEST_F(PosixArchiveTest, TheCopysOwnCheckLeavesTheGameAndNothingElseWhenItFails) {
  const std::string archive = otherArchive();
  if (archive.empty()) GTEST_SKIP() << "no file system of the test's own: " << other->reason();
  const std::string source = dir / "door/JUMPKING.005";
  auto rewrite = [](const std::string& path, std::streamoff at, const std::string& bytes) {
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(at) << bytes;
  };
  auto keepingTheTime = [](const std::string& path, const std::function<void()>& change) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    change();
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
  struct Case {
    const char* what;
    const char* step;
    std::function<void(const std::string& temporary)> strike;
    int error;
  };
  const Case cases[] = {
      {"a short write that went unnoticed", "written",
       [](const std::string& temporary) { fs::resize_file(temporary, 69999); }, 57},
      {"a byte of the copy changed on its way to the disk", "written",
       [&](const std::string& temporary) { rewrite(temporary, 12345, "x"); }, 57},
      {"the door writing the game during the copy", "written",
       [&](const std::string&) { std::ofstream(source, std::ios::app) << "a move"; }, 53},
      {"the game rewritten in place, its time put back", "written",
       [&](const std::string&) { keepingTheTime(source, [&] { rewrite(source, 7, "y"); }); }, 57},
      {"the door writing the game once the copy is checked", "checked",
       [&](const std::string&) { std::ofstream(source, std::ios::app) << "a move"; }, 53},
      {"the door writing the game once the copy has its name", "named",
       [&](const std::string&) { std::ofstream(source, std::ios::app) << "a move"; }, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.put("door/JUMPKING.005", game);
    const FileIdentity read = identityOf("JUMPKING.005");
    bool struck = false;
    files.observeSteps([&](const std::string& step) {
      if (step != c.step || struck) return;
      struck = true;
      c.strike(temporaryIn(archive));
    });
    HostError e = files.moveFile("JUMPKING.005", read, archive + "/" + kTarget);
    files.observeSteps(nullptr);
    EXPECT_TRUE(struck);
    EXPECT_EQ(errorNumberOf(e), c.error) << e.reason;
    EXPECT_EQ(names(archive), "");
    EXPECT_TRUE(fs::exists(source));
  }
}

TEST_F(PosixArchiveTest, AFullArchiveVolumeLeavesTheGameAndNothingInTheArchive) {
  PrivateFileSystem small("size=16k");
  if (!small.available()) GTEST_SKIP() << "no file system of the test's own: " << small.reason();
  const std::string archive = small.directory().path().string();
  HostError e = files.moveFile("JUMPKING.005", identityOf("JUMPKING.005"), archive + "/" + kTarget);
  EXPECT_EQ(errorNumberOf(e), 61) << e.reason;
  EXPECT_EQ(names(archive), "");
  EXPECT_EQ(dir.contents("door/JUMPKING.005"), game);
}

// What a killed run left under the game's temporary names goes with the next
// copy of a game of that name; what is not certainly such a leftover stays.
TEST_F(PosixArchiveTest, AKilledRunsTemporaryGoesWithTheNextCopyOfThatName) {
  const std::string archive = otherArchive();
  if (archive.empty()) GTEST_SKIP() << "no file system of the test's own: " << other->reason();
  auto put = [&](const std::string& name) {
    std::ofstream(archive + "/" + name, std::ios::binary) << "half a game";
  };
  put(".JUMPKING.005.new-Killed");
  put(".jumpking.005.NEW");
  put(".JUMPKING.005.new-InUse1");
  put(".JUMPKING.006.new-Killed");
  put(".JUMPKING.005.new-Nobody");
  if (isRoot()) {
    ASSERT_EQ(::chown((archive + "/.JUMPKING.005.new-Nobody").c_str(), kNobody, 0), 0);
  }
  // Another run making a copy holds its lock.
  int held = ::open((archive + "/.JUMPKING.005.new-InUse1").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_FALSE(files.moveFile("JUMPKING.005", identityOf("JUMPKING.005"), archive + "/" + kTarget));
  ::close(held);
  std::string kept = std::string(".JUMPKING.005.new-InUse1 ") +
                     (isRoot() ? ".JUMPKING.005.new-Nobody " : "") + ".JUMPKING.006.new-Killed " +
                     kTarget;
  EXPECT_EQ(names(archive), kept);
}

TEST_F(PosixArchiveTest, AWholeCopyIsFoundOnlyWhereItIsTheGamesOwn) {
  const std::string archive = dir / "arc";
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(archive + "/" + name, std::ios::binary) << bytes;
  };
  fs::create_symlink(dir / "door/JUMPKING.005", archive + "/1-JUMPKING.005");
  fs::create_hard_link(dir / "door/JUMPKING.005", archive + "/2-JUMPKING.005");
  put("3-JUMPKING.005", game);
  if (isRoot()) {
    ASSERT_EQ(::chown((archive + "/3-JUMPKING.005").c_str(), kNobody, kNobody), 0);
  }
  std::string differing = game;
  differing[500] = 'x';
  put("4-JUMPKING.005", differing);
  put("5-JUMPKING.005", game.substr(1));
  put("6-JUMPKING.005", game);
  put("6-JUMPKING.006", game);
  auto isCopy = [](const std::string& name) {
    return name.size() > 12 && name.substr(name.size() - 12) == "JUMPKING.005";
  };
  const FileIdentity read = identityOf("JUMPKING.005");
  std::string found;
  ASSERT_FALSE(files.findCopy("JUMPKING.005", read, archive, isCopy, found));
  EXPECT_EQ(found, "6-JUMPKING.005");
  fs::remove(archive + "/6-JUMPKING.005");
  ASSERT_FALSE(files.findCopy("jumpking.005", read, archive, isCopy, found));
  EXPECT_EQ(found, isRoot() ? "" : "3-JUMPKING.005");

  std::ofstream(dir / "door/JUMPKING.005", std::ios::app) << "a move";
  EXPECT_EQ(errorNumberOf(files.findCopy("JUMPKING.005", read, archive, isCopy, found)), 53);
  EXPECT_EQ(errorNumberOf(files.findCopy("JUMPKING.005", {}, dir / "none", isCopy, found)), 76);
}

// A game that is a link goes to the archive as the link itself, on its own
// file system or another; a file of the archive with the bytes it leads to
// does not stand for it, and a failure of the archive's is 76, the link kept.
TEST_F(PosixArchiveTest, AGameThatIsALinkIsArchivedAsTheLinkAndNoCopyStandsForIt) {
  const fs::path link = dir.path() / "door" / "JUMPKING.005";
  fs::create_directory(dir.path() / "data");
  dir.put("data/game5", game);
  fs::remove(link);
  const std::string near = dir / "arc";
  dir.put("arc/20261221-043001-JUMPKING.005", game);
  auto isCopy = [](const std::string& name) {
    return name.size() > 12 && name.substr(name.size() - 12) == "JUMPKING.005";
  };
  struct Case {
    const char* what;
    std::string archive;
    int error;
  };
  const std::vector<Case> cases = {
      {"an archive on /proc", "/proc", 76},
      {"an archive gone", dir / "gone", 76},
      {"on the same file system", near, 0},
      {"on another file system", otherArchive(), 0},
  };
  for (const Case& c : cases) {
    if (c.archive.empty()) continue;
    SCOPED_TRACE(c.what);
    fs::create_symlink("../data/game5", link);
    const FileIdentity read = identityOf("JUMPKING.005");
    std::string found = "?";
    ASSERT_FALSE(files.findCopy("JUMPKING.005", read, near, isCopy, found));
    EXPECT_EQ(found, "");
    HostError e = files.moveFile("JUMPKING.005", read, c.archive + "/" + kTarget);
    EXPECT_EQ(errorNumberOf(e), c.error) << e.reason;
    if (c.error == 0) {
      EXPECT_EQ(fs::read_symlink(c.archive + "/" + kTarget), fs::path("../data/game5"));
      fs::remove(c.archive + "/" + kTarget);
    }
    EXPECT_EQ(fs::is_symlink(link), c.error != 0);
    fs::remove(link);
  }
  EXPECT_EQ(names(near), "20261221-043001-JUMPKING.005");
  EXPECT_EQ(dir.contents("data/game5"), game);
}

// An archive directory gone after the run checked it, or one that holds no
// files (/proc): the run ends with 76 naming the archive, and the game stays
// in the door with the Index that counts it.
TEST_F(PosixArchiveTest, AFailureOfTheArchiveEndsTheRunWith76NamingItAndTheGameStays) {
  const std::vector<faults::Game> games = faults::richGames(12);
  for (const auto& [name, bytes] : faults::doorFiles(games)) dir.put("door/" + name, bytes);
  struct Case {
    const char* what;
    std::string archive;
    bool removed;
  };
  std::vector<Case> cases = {
      {"the archive removed after the check", dir / "arc", true},
      {"the archive removed after the check, on another file system", otherArchive(), true},
      {"an archive on /proc", "/proc", false},
  };
  for (const Case& c : cases) {
    if (c.archive.empty()) continue;
    SCOPED_TRACE(c.what);
    PosixFileSystem host(environment, isRoot());
    FakePlatform platform(host);
    platform.faults.beforeOperation = [&](int, const std::string& operation) {
      if (c.removed && operation.rfind("move ", 0) == 0) fs::remove_all(c.archive);
    };
    RunOptions options;
    options.archiveDirectory = c.archive;
    RunResult result = run(platform.platform, options);
    EXPECT_EQ(result.exitStatus, 76);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0].operation, "archiving");
    EXPECT_EQ(result.errors[0].path.rfind("JUMPKING.005 to " + c.archive + "/", 0), 0u)
        << result.errors[0].path;
    EXPECT_EQ(dir.contents("door/JUMPKING.005"), games[3].bytes);
    EXPECT_EQ(dir.contents("door/JUMPKING.NDX"), faults::kOldIndex);
  }
}

}  // namespace
}  // namespace jk
