/*
 * Runs PosixFileSystem against a real temporary directory and compares the error numbers it
 * returns with what is left on disk afterwards. The fixture makes "door" drive C:, so DOS-style
 * paths and host paths lead to the same files. The flag given to a PosixFileSystem selects the
 * superuser's rules for links and ownership; it is separate from the account the tests run under,
 * so checks that need chown are skipped unless the process really is root. The current directory
 * belongs to the whole process, which is why it is changed through a scoped object and put back.
 * The descriptor test at the end forks, because closing standard descriptors would harm the test
 * run itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/fake/fake_platform.h"
#include "platform/host_platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_test_directory.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// A numeric id other than root's, used both as user and as group. chown takes plain numbers, so no
// account entry has to exist for it.
constexpr uid_t kNobody = 65534;

// Makes a directory the current one for the life of the object.
class InDirectory {
 public:
  // The old directory is read in the initialiser, before the body moves the process; the other way
  // round there would be nothing to go back to.
  explicit InDirectory(const fs::path& path) : before_(fs::current_path()) {
    fs::current_path(path);
  }
  // Objects in nested scopes unwind innermost first, so each one returns to the directory its
  // enclosing scope had chosen.
  ~InDirectory() { fs::current_path(before_); }
  // A copy would change the directory back a second time, at a moment nobody expects.
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path before_;
};

// The door is the directory "door" of the test's directory, and drive C: is
// that directory.
class PosixSafetyTest : public ::testing::Test {
 protected:
  // The member "files" is already constructed when this body sets the variable. The tests that use
  // C: through it therefore depend on the drive being looked up when a path is used, not when the
  // file system is made.
  PosixSafetyTest() {
    fs::create_directory(dir.path() / "door");
    environment.values["JKSYSOP_DRIVE_C"] = dir / "door";
  }

  // With followLinks false the link itself is examined, which is how the tests tell a link from
  // the file behind it. A failed call is reported but does not stop the test, and the caller then
  // gets a zeroed structure.
  struct stat statOf(const std::string& name, bool followLinks = true) const {
    struct stat st {};
    std::string path = dir / name;
    EXPECT_EQ(followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), 0) << name;
    return st;
  }
  // Builds the identity straight from stat instead of through PosixFileSystem::identify, so the
  // tests have an independent value to compare with. Links are followed, and an empty name gives
  // the test's own directory.
  FileIdentity identityOf(const std::string& name) const {
    struct stat st = statOf(name);
    FileIdentity identity;
    identity.known = true;
    identity.volume = st.st_dev;
    identity.file = st.st_ino;
    identity.size = static_cast<std::uint64_t>(st.st_size);
    // Whole seconds and nanoseconds become one count of nanoseconds: 12345 s and 0 ns give
    // 12345000000000. The cast comes before the multiplication, so the product is formed in 64
    // bits.
    identity.modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    identity.links = static_cast<std::uint32_t>(st.st_nlink);
    return identity;
  }

  // Replaces a file with the given bytes through a file system; the error
  // number, 0 when it was put in place.
  static int replace(PosixFileSystem& with, const std::string& path, const std::string& bytes) {
    FileHandle h = -1;
    // A HostError tests true when something failed, so the early return is the error path here and
    // ASSERT_FALSE means success in the tests below.
    if (auto e = with.open(path, OpenMode::kReplace, h)) return errorNumberOf(e);
    if (auto e = with.write(h, bytes)) {
      // A half-written replacement must not be put in place, so the handle is discarded rather
      // than closed.
      with.discard(h);
      return errorNumberOf(e);
    }
    // Closing is the step that puts the new file under its name, so its error counts as much as
    // one from the write.
    return errorNumberOf(with.close(h));
  }
  int replace(const std::string& path, const std::string& bytes) {
    return replace(files, path, bytes);
  }

  // Declaration order matters: the directory is made first and removed last, and the environment
  // exists before the file system that is constructed from it.
  PosixTestDirectory dir;
  FakeEnvironment environment;
  // False selects the ordinary account's rules, even when the tests themselves run as root.
  PosixFileSystem files{environment, false};
};

TEST_F(PosixSafetyTest, OneRunAtATimeHoldsTheDoorDirectory) {
  // lockDirectory takes no path: what it locks follows the current directory, so the test has to
  // stand in the door.
  InDirectory in(dir.path() / "door");
  // Held by pointer so that this run can be ended in the middle of the test while the second one
  // lives on.
  auto first = std::make_unique<PosixFileSystem>(environment, false);
  ASSERT_FALSE(first->lockDirectory());
  PosixFileSystem second(environment, false);
  HostError refused = second.lockDirectory();
  EXPECT_EQ(errorNumberOf(refused), 70);
  EXPECT_EQ(refused.reason, "another jksysop run holds the door directory");
  // Another directory is free.
  {
    // Leaving this block drops the third lock and then returns to the door, so the last attempt
    // below is made on the door again.
    InDirectory elsewhere(dir.path());
    PosixFileSystem third(environment, false);
    EXPECT_FALSE(third.lockDirectory());
  }
  // The lock ends with the run that held it.
  first.reset();
  EXPECT_FALSE(second.lockDirectory());
}

TEST_F(PosixSafetyTest, DeletionLeavesAFileThatChangedSinceItWasRead) {
  dir.put("door/JUMPKING.001", "finished game");
  dir.put("door/JUMPKING.002", "finished game");
  dir.put("door/JUMPKING.003", "finished game");
  // The identities are taken before anything changes; they play the part of what a scan
  // remembered.
  FileIdentity first = identityOf("door/JUMPKING.001");
  FileIdentity second = identityOf("door/JUMPKING.002");
  FileIdentity third = identityOf("door/JUMPKING.003");

  // Written again since: a longer file, or the same length at a later time.
  dir.put("door/JUMPKING.001", "a game going on");
  // UTIME_OMIT leaves the access time alone and the second entry sets the modification time to
  // 12345 seconds after the epoch. The size stays at 13 bytes, so the time is what gives the
  // change away, and a time older than the remembered one counts as a change too.
  struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "door/JUMPKING.002").c_str(), times, 0), 0);
  // Another file under the same name.
  fs::rename(dir.path() / "door/JUMPKING.003", dir.path() / "kept");
  // The first file lives on as "kept", so its inode number cannot be given to this one. Name,
  // length and bytes are the same, yet it is a different file.
  dir.put("door/JUMPKING.003", "finished game");

  for (auto [name, identity] : {std::pair{"C:\\JUMPKING.001", first},
                                {"C:\\JUMPKING.002", second},
                                {"C:\\JUMPKING.003", third}}) {
    HostError e = files.deleteFile(name, identity);
    EXPECT_EQ(errorNumberOf(e), 53) << name;
    EXPECT_EQ(e.reason, "changed since the scan read it") << name;
  }
  // A refused deletion must leave the file under its own name, neither removed nor moved aside.
  EXPECT_EQ(dir.names("door"), "JUMPKING.001 JUMPKING.002 JUMPKING.003");

  // The very file that was read, unchanged, goes; so does any when none was read.
  FileHandle h = -1;
  // The lower-case name finds JUMPKING.001, since names are matched without regard to case.
  ASSERT_FALSE(files.open("C:\\jumpking.001", OpenMode::kRead, h));
  FileIdentity read;
  // The identity is taken from the open handle, so it describes the file that was opened even if
  // the name were given to another one meanwhile.
  ASSERT_FALSE(files.identify(h, read));
  files.discard(h);
  EXPECT_FALSE(files.deleteFile("C:\\JUMPKING.001", read));
  EXPECT_FALSE(files.deleteFile("C:\\JUMPKING.002", {}));
  EXPECT_EQ(dir.names("door"), "JUMPKING.003");
}

TEST_F(PosixSafetyTest, APathIsFollowedToTheDirectoryAndFileItLeadsTo) {
  dir.put("door/JUMPKING.001", "game");
  dir.put("outside.txt", "x");
  fs::create_directory(dir.path() / "door" / "sub");
  // Seen from "sub", this link leads back to the door, so SUB\UP\JUMPKING.001 is the game file
  // itself.
  fs::create_directory_symlink("..", dir.path() / "door" / "sub" / "up");
  fs::create_symlink("JUMPKING.001", dir.path() / "door" / "blt5.txt");
  // The file it names does not exist. Such a path still has a place: the directory is the door and
  // the name is the last part of the link's text, "jumpking.ndx".
  fs::create_symlink("sub/../jumpking.ndx", dir.path() / "door" / "dangling");
  // Resolving CHAIN2 takes three steps: chain2 to chain, chain to blt5.txt, blt5.txt to
  // JUMPKING.001.
  fs::create_symlink("chain", dir.path() / "door" / "chain2");
  fs::create_symlink("blt5.txt", dir.path() / "door" / "chain");
  fs::create_symlink("loop", dir.path() / "door" / "loop");
  // The target is spelled in lower case while the file is not, so the text of a link must be
  // matched without regard to case as well.
  fs::create_symlink("door/jumpking.001", dir.path() / "outlink");
  // A hard link is a second name, not something to follow. It raises the file's link count to 2,
  // which the loop below checks.
  fs::create_hard_link(dir.path() / "door" / "JUMPKING.001", dir.path() / "hard.txt");
  FileIdentity door = identityOf("door");
  FileIdentity game = identityOf("door/JUMPKING.001");
  FileIdentity top = identityOf("");

  // Relative paths in the table, such as ".\Jumpking.001", start from the door because of this.
  InDirectory in(dir.path() / "door");
  struct Case {
    std::string path;
    FileIdentity directory;
    std::string name;
    bool exists;
  };
  // The expected directory is where the path ends up, not where it was typed: ..\OUTLINK is found
  // beside the door but reported in it. An existing file is reported as it is spelled on disk, a
  // missing one as it was asked for. hard.txt keeps its own directory and name although it is the
  // same file as the game.
  const Case cases[] = {
      {"JUMPKING.001", door, "JUMPKING.001", true},
      {"./jumpking.001", door, "JUMPKING.001", true},
      {".\\Jumpking.001", door, "JUMPKING.001", true},
      {"..\\DOOR\\jumpking.001", door, "JUMPKING.001", true},
      {dir / "door/jumpking.001", door, "JUMPKING.001", true},
      {"C:\\JUMPKING.001", door, "JUMPKING.001", true},
      {"C:\\..\\JUMPKING.001", door, "JUMPKING.001", true},
      {"SUB\\UP\\JUMPKING.001", door, "JUMPKING.001", true},
      {"BLT5.TXT", door, "JUMPKING.001", true},
      {"CHAIN2", door, "JUMPKING.001", true},
      {"DANGLING", door, "jumpking.ndx", false},
      {"C:\\NEW.TXT", door, "NEW.TXT", false},
      {"..\\OUTLINK", door, "JUMPKING.001", true},
      {"..\\hard.txt", top, "hard.txt", true},
  };
  for (const Case& c : cases) {
    PathPlace place;
    // A missing last name is not an error here; it is reported through "exists". A missing
    // directory on the way is one, as the check after the loop shows.
    ASSERT_FALSE(files.locatePath(c.path, place)) << c.path;
    EXPECT_TRUE(place.directory.sameFile(c.directory)) << c.path;
    EXPECT_EQ(place.name, c.name) << c.path;
    EXPECT_EQ(place.exists, c.exists) << c.path;
    if (c.exists) {
      EXPECT_TRUE(place.file.sameFile(game)) << c.path;
      EXPECT_EQ(place.file.links, 2u) << c.path;
    }
  }
  PathPlace place;
  EXPECT_EQ(errorNumberOf(files.locatePath("NODIR\\BLT5.TXT", place)), 76);
  // A link that leads to itself must end in an error instead of being followed for ever. Which
  // error it is stays open.
  EXPECT_TRUE(files.locatePath("LOOP", place));
}

TEST_F(PosixSafetyTest, DotDotAtTheRootOfADriveStaysThere) {
  // Both ".." steps are taken at the root of the drive and go nowhere, so the file lands in the
  // door and not beside it.
  EXPECT_EQ(replace("C:\\..\\..\\outside.txt", "in"), 0);
  FileHandle h = -1;
  // There is no backslash after the colon. The first ".." stays at the root, "sub" and the next
  // ".." cancel out, and "." adds nothing, leaving blt5.txt in the door. No "sub" exists, and that
  // does not make the path fail.
  ASSERT_FALSE(files.open("C:..\\sub\\..\\.\\blt5.txt", OpenMode::kWrite, h));
  ASSERT_FALSE(files.close(h));
  // Had a ".." climbed out of the drive, a file would show up here next to the door.
  EXPECT_EQ(dir.names(), "door");
  EXPECT_EQ(dir.names("door"), "blt5.txt outside.txt");
}

TEST_F(PosixSafetyTest, NoOpenWaitsForAFifoOrReadsWhatIsNotAFile) {
  // A plain blocking open of a FIFO waits until its other end is opened too, so a mistake here
  // would show as a test that hangs rather than fails.
  ASSERT_EQ(::mkfifo((dir / "door/JUMPKING.002").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((dir / "door/JUMPKING.NDX").c_str(), 0666), 0);
  // Gives back an operation to be run later from the table. The mode and path are captured by
  // value because they are gone by the time it runs.
  auto open = [this](OpenMode mode, std::string path) {
    return [this, mode, path] {
      FileHandle h = -1;
      HostError e = files.open(path, mode, h);
      if (!e) files.discard(h);
      return errorNumberOf(e);
    };
  };
  struct Case {
    const char* what;
    std::function<int()> operation;
    int number;
  };
  // Reading needs a regular file, so /dev/null is refused for reading but accepted for writing and
  // appending. A FIFO is refused in each of the four modes.
  const Case cases[] = {
      {"FIFO to read", open(OpenMode::kRead, "C:\\jumpking.002"), 75},
      {"FIFO to write", open(OpenMode::kWrite, "C:\\JUMPKING.002"), 75},
      {"FIFO to append", open(OpenMode::kAppend, "C:\\JUMPKING.002"), 75},
      {"FIFO to replace", open(OpenMode::kReplace, "C:\\JUMPKING.NDX"), 75},
      {"device to read", open(OpenMode::kRead, "/dev/null"), 75},
      {"device to write", open(OpenMode::kWrite, "/dev/null"), 0},
      {"device to append", open(OpenMode::kAppend, "/dev/null"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.operation(), c.number) << c.what;

  // With a reader at its other end, a FIFO is still not a bulletin.
  int reader = ::open((dir / "door/JUMPKING.002").c_str(), O_RDONLY | O_NONBLOCK);
  // Opening for reading with O_NONBLOCK succeeds at once without a writer. With this reader
  // present, a non-blocking open for writing would succeed as well, so the refusal has to come
  // from looking at the type of the file.
  ASSERT_GE(reader, 0);
  EXPECT_EQ(open(OpenMode::kWrite, "C:\\JUMPKING.002")(), 75);
  ::close(reader);
  EXPECT_EQ(dir.names("door"), "JUMPKING.002 JUMPKING.NDX");

  // A regular file is still cut to nothing for writing, and reads normally.
  dir.put("door/blt5.txt", "yesterday");
  FileHandle h = -1;
  ASSERT_FALSE(files.open("C:\\BLT5.TXT", OpenMode::kWrite, h));
  // The handle is a plain descriptor. If O_NONBLOCK is used to get past the open, it must be off
  // again by the time the caller receives the handle.
  EXPECT_EQ(::fcntl(h, F_GETFL) & O_NONBLOCK, 0);
  ASSERT_FALSE(files.close(h));
  EXPECT_EQ(dir.contents("door/blt5.txt"), "");
}

TEST_F(PosixSafetyTest, AReplacementIsANewFileThatNoPlantedLinkRedirects) {
  dir.put("door/JUMPKING.001", "game");
  dir.put("door/JUMPKING.NDX", "old index");
  dir.put("outside", "outside");
  // Two links lie where a temporary file might go: one at the name without a unique part, one at a
  // name with a six-character part in other letter case. Writing through either would damage the
  // file it leads to.
  fs::create_symlink(dir / "outside", dir.path() / "door" / ".JUMPKING.NDX.new");
  fs::create_symlink("JUMPKING.001", dir.path() / "door" / ".jumpking.ndx.new-aaaaaa");

  FileHandle h = -1;
  ASSERT_FALSE(files.open("C:\\JUMPKING.NDX", OpenMode::kReplace, h));
  std::string names = dir.names("door");
  // Looked at between open and close, while the temporary file still lies beside the target. The
  // dash at the end and the capitals keep the search from matching one of the two links.
  EXPECT_NE(names.find(".JUMPKING.NDX.new-"), std::string::npos) << names;
  ASSERT_FALSE(files.write(h, "new index"));
  ASSERT_FALSE(files.close(h));

  EXPECT_EQ(dir.contents("outside"), "outside");
  EXPECT_EQ(dir.contents("door/JUMPKING.001"), "game");
  EXPECT_EQ(dir.contents("door/JUMPKING.NDX"), "new index");
  // Checked without following links: the name must now hold a regular file.
  EXPECT_TRUE(S_ISREG(statOf("door/JUMPKING.NDX", false).st_mode));
  // The links are not this program's leftovers: they stay.
  EXPECT_EQ(dir.names("door"),
            ".JUMPKING.NDX.new .jumpking.ndx.new-aaaaaa JUMPKING.001 JUMPKING.NDX");
}

TEST_F(PosixSafetyTest, OnlyPlainLeftoversOfAKilledRunAreRemoved) {
  dir.put("door/JUMPKING.NDX", "old index");
  // A leftover is recognised by the target's name with ".new", either bare or followed by a dash
  // and six characters, in any letter case. "x1Y2z3" fits, while "short" has five characters and
  // stays.
  dir.put("door/.JUMPKING.NDX.new", "left by a killed run");
  dir.put("door/.jumpking.ndx.NEW-x1Y2z3", "left by a killed run");
  dir.put("door/.JUMPKING.NDX.new-short", "not a unique part");
  dir.put("door/.JUMPKING.NDX.new-linked", "with two names");
  dir.put("door/.OTHER.NDX.new", "another file's");
  // The second name raises the link count to 2. The six characters of "linked" fit the pattern, so
  // the count is what keeps this file.
  fs::create_hard_link(dir.path() / "door" / ".JUMPKING.NDX.new-linked", dir.path() / "second");
  fs::create_directory(dir.path() / "door" / ".JUMPKING.NDX.new-dirdir");
  dir.put("door/.JUMPKING.NDX.new-nobody", "another account's");
  // Giving a file away takes root. Otherwise this leftover belongs to the account running the test
  // and is removed like the first two.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir / "door/.JUMPKING.NDX.new-nobody").c_str(), kNobody, 0), 0);
  }

  EXPECT_EQ(replace("C:\\JUMPKING.NDX", "new index"), 0);
  std::string kept =
      ".JUMPKING.NDX.new-dirdir .JUMPKING.NDX.new-linked .JUMPKING.NDX.new-short "
      ".OTHER.NDX.new JUMPKING.NDX";
  // dir.names lists names in sorted order, so "nobody" goes between "linked" and "short".
  if (root) kept.insert(kept.find(".JUMPKING.NDX.new-short"), ".JUMPKING.NDX.new-nobody ");
  EXPECT_EQ(dir.names("door"), kept);
}

TEST_F(PosixSafetyTest, TheIndexBehindALinkIsReplacedAndTheLinkStays) {
  fs::create_directory(dir.path() / "data");
  dir.put("data/real.ndx", "old index");
  ::chmod((dir / "data/real.ndx").c_str(), 0604);
  // The link says REAL.NDX and the file is real.ndx: the replacement must end up under the name on
  // disk, not create a second file.
  fs::create_symlink("../data/REAL.NDX", dir.path() / "door" / "JUMPKING.NDX");
  // The target does not exist yet, so the replacement has to create it where the link points.
  fs::create_symlink("../data/fresh.ndx", dir.path() / "door" / "NEW.NDX");

  EXPECT_EQ(replace("C:\\JUMPKING.NDX", "new index"), 0);
  EXPECT_EQ(replace("C:\\NEW.NDX", "first index"), 0);
  EXPECT_TRUE(S_ISLNK(statOf("door/JUMPKING.NDX", false).st_mode));
  EXPECT_TRUE(S_ISLNK(statOf("door/NEW.NDX", false).st_mode));
  EXPECT_EQ(dir.contents("data/real.ndx"), "new index");
  EXPECT_EQ(dir.contents("data/fresh.ndx"), "first index");
  // 0604 is an unusual mode that a newly created file would hardly get by itself, so finding it
  // shows that it was carried over from the old file.
  EXPECT_EQ(statOf("data/real.ndx").st_mode & 07777, 0604u);
  // No temporary file may remain in either directory, the one with the link or the one with the
  // target.
  EXPECT_EQ(dir.names("data"), "fresh.ndx real.ndx");
  EXPECT_EQ(dir.names("door"), "JUMPKING.NDX NEW.NDX");
}

TEST_F(PosixSafetyTest, TheNewIndexKeepsTheOldOnesOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another account";
  dir.put("door/JUMPKING.NDX", "old index");
  ASSERT_EQ(::chown((dir / "door/JUMPKING.NDX").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((dir / "door/JUMPKING.NDX").c_str(), 0640), 0);
  EXPECT_EQ(replace("C:\\JUMPKING.NDX", "new index"), 0);
  // The replacement is a new file created by root. Without being given the old one's owner and
  // group it would belong to root, and the door's account could lose access to its own index.
  struct stat st = statOf("door/JUMPKING.NDX");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A root run's new files go to the directory's owner and group, so that the
// door's own account can rewrite them; a file it rewrites keeps its owner.
TEST_F(PosixSafetyTest, WhatTheSuperuserCreatesBelongsToTheOwnerOfItsDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can create a file for another account";
  // Differs from the user ids used here, so a mix-up of owner and group would be noticed. BULL
  // gets a user of its own, which shows that the directory directly holding the file decides, not
  // the door.
  constexpr gid_t kGroup = 4343;
  PosixFileSystem superuser(environment, true);
  fs::create_directory(dir.path() / "door" / "BULL");
  ASSERT_EQ(::chown((dir / "door").c_str(), kNobody, kGroup), 0);
  ASSERT_EQ(::chown((dir / "door/BULL").c_str(), 4242, kGroup), 0);
  dir.put("door/BLT5.ANS", "old bulletin");  // root's
  // Writes no bytes: a missing file is created empty and an existing one is emptied.
  auto write = [&](PosixFileSystem& with, const std::string& path) {
    FileHandle h = -1;
    if (HostError e = with.open(path, OpenMode::kWrite, h)) return errorNumberOf(e);
    return errorNumberOf(with.close(h));
  };
  EXPECT_EQ(write(superuser, "C:\\BULL\\BLT5.TXT"), 0);
  EXPECT_EQ(write(superuser, "C:\\blt5.ans"), 0);
  // What a killed root run left while making the first Index was already the
  // directory owner's: it goes with the next one.
  dir.put("door/.JUMPKING.NDX.new-Killed", "half an index");
  // The door now belongs to this account and group, so the leftover counts as the directory
  // owner's. In the leftovers test the same account is a stranger to the directory, and its file
  // stays.
  ASSERT_EQ(::chown((dir / "door/.JUMPKING.NDX.new-Killed").c_str(), kNobody, kGroup), 0);
  EXPECT_EQ(replace(superuser, "C:\\JUMPKING.NDX", "first index"), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "door" / ".JUMPKING.NDX.new-Killed"));
  EXPECT_EQ(write(files, "C:\\OWN.TXT"), 0);  // not a superuser's run: the creator's
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
  };
  // BLT5.ANS existed before and keeps root as its owner, whereas BLT5.TXT and the index are new
  // and take theirs from their directories. OWN.TXT is new as well, but the run that made it does
  // not follow the superuser's rules.
  for (const Case& c : {Case{"door/BULL/BLT5.TXT", 4242, kGroup}, Case{"door/BLT5.ANS", 0, 0},
                        Case{"door/JUMPKING.NDX", kNobody, kGroup}, Case{"door/OWN.TXT", 0, 0}}) {
    struct stat st = statOf(c.name);
    EXPECT_EQ(st.st_uid, c.owner) << c.name;
    EXPECT_EQ(st.st_gid, c.group) << c.name;
  }
  EXPECT_EQ(dir.contents("door/BLT5.ANS"), "");
}

// The superuser follows a link only when root or the owner of the directory
// holding it made it; an ordinary account follows every link.
TEST_F(PosixSafetyTest, TheSuperuserFollowsNoLinkPlantedByAnotherAccount) {
  // The flag applies the superuser's rules even in a process that is not root, so the checks
  // before the skip run under any account.
  PosixFileSystem superuser(environment, true);
  fs::create_directory(dir.path() / "data");
  dir.put("data/real.ndx", "old index");
  dir.put("data/blt5.txt", "old bulletin");
  fs::create_symlink("../data/real.ndx", dir.path() / "door" / "JUMPKING.NDX");
  fs::create_symlink("../data", dir.path() / "door" / "BULL");
  fs::create_symlink("BULL/blt5.txt", dir.path() / "door" / "BLT5.TXT");
  auto write = [&](PosixFileSystem& with, const std::string& path, bool appending) {
    FileHandle h = -1;
    HostError e =
        appending ? with.open(path, OpenMode::kAppend, h) : with.open(path, OpenMode::kWrite, h);
    if (e) return errorNumberOf(e);
    return errorNumberOf(with.close(h));
  };
  // The account's own links, in its own directories.
  EXPECT_EQ(replace(superuser, "C:\\JUMPKING.NDX", "new index"), 0);
  // This path crosses two links: BLT5.TXT leads to BULL/blt5.txt, and BULL leads to ../data. Both
  // have to be accepted.
  EXPECT_EQ(write(superuser, "C:\\BLT5.TXT", true), 0);
  EXPECT_EQ(dir.contents("data/real.ndx"), "new index");
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another account";

  auto replaceIndex = [&](PosixFileSystem& with, const std::string& path) {
    return replace(with, path, "planted index");
  };
  struct Case {
    const char* link;  // given to another account
    std::function<int(PosixFileSystem&)> operation;
  };
  const Case cases[] = {
      {"door/JUMPKING.NDX",
       [&](PosixFileSystem& w) { return replaceIndex(w, "C:\\JUMPKING.NDX"); }},
      {"door/BULL", [&](PosixFileSystem& w) { return replaceIndex(w, "C:\\BULL\\REAL.NDX"); }},
      {"door/BLT5.TXT", [&](PosixFileSystem& w) { return write(w, "C:\\BLT5.TXT", false); }},
      {"door/BLT5.TXT", [&](PosixFileSystem& w) { return write(w, "C:\\BLT5.TXT", true); }},
      // Met while following BLT5.TXT, and as a directory on the way.
      {"door/BULL", [&](PosixFileSystem& w) { return write(w, "C:\\BLT5.TXT", false); }},
      {"door/BULL", [&](PosixFileSystem& w) { return write(w, "C:\\BULL\\BLT5.TXT", true); }},
  };
  // Each round changes one owner at a time. The link goes to another account and is refused, then
  // its directory goes to that same account and it is followed. With the directory back at root,
  // the ordinary account still follows it. The link is returned to root at the end, so the next
  // case starts from the same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // lchown changes the link itself; chown would follow it and give away the target instead.
    ASSERT_EQ(::lchown((dir / c.link).c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(c.operation(superuser), 70);
    // The directory's owner may link, as may anyone for an ordinary account.
    std::string holder = fs::path(dir / c.link).parent_path().string();
    ASSERT_EQ(::chown(holder.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(c.operation(superuser), 0);
    ASSERT_EQ(::chown(holder.c_str(), 0, 0), 0);
    EXPECT_EQ(c.operation(files), 0);
    ASSERT_EQ(::lchown((dir / c.link).c_str(), 0, 0), 0);
  }
  ASSERT_EQ(::lchown((dir / "door/JUMPKING.NDX").c_str(), kNobody, kNobody), 0);
  FileHandle h = -1;
  EXPECT_EQ(superuser.open("C:\\JUMPKING.NDX", OpenMode::kReplace, h).reason,
            "symbolic link owned by another account");
  // The refused replacements must not have left a temporary file beside the target.
  EXPECT_EQ(dir.names("data"), "blt5.txt real.ndx");
}

// A Game file that is a link is read through it; it is deleted, archived or
// renamed as the link itself, never its target, and only while the file it
// leads to is still the one that was read.
TEST_F(PosixSafetyTest, AGameFileThatIsALinkGoesAsTheLinkItself) {
  // Both passes use links made by the account running the test, in directories it made too, so the
  // superuser's rules accept them and the outcome has to be the same.
  for (bool root : {false, true}) {
    SCOPED_TRACE(root ? "as the superuser" : "as an ordinary account");
    const fs::path top = dir.path() / (root ? "root" : "plain");
    const fs::path door = top / "door";
    const fs::path data = top / "data";
    fs::create_directories(door / "KEPT");
    fs::create_directories(data);
    for (int n = 1; n <= 5; ++n) {
      std::string game = "game" + std::to_string(n);
      std::ofstream(data / game) << "bytes of " << game;
      // The link to game2 is absolute and the others are relative, so both kinds are read through.
      fs::create_symlink(n == 2 ? data / game : fs::path("..") / "data" / game,
                         door / ("JUMPKING.00" + std::to_string(n)));
    }
    ASSERT_EQ(::chmod((data / "game5").c_str(), 0444), 0);
    InDirectory in(door);
    PosixFileSystem rootFiles(environment, root);
    // Opens through the link, so the identity is that of the file behind it and not of the link.
    // It is what the deletions and the move below are compared with.
    auto scanned = [&](const std::string& name) {
      FileHandle h = -1;
      FileIdentity identity;
      EXPECT_FALSE(rootFiles.open(name, OpenMode::kRead, h)) << name;
      EXPECT_FALSE(rootFiles.identify(h, identity)) << name;
      rootFiles.discard(h);
      return identity;
    };
    // Entry 0 stays unused so that the index equals the number in the file's name.
    FileIdentity read[6];
    for (int n = 1; n <= 5; ++n) read[n] = scanned("jumpking.00" + std::to_string(n));
    // Written since the scan read it through the link: left alone.
    std::ofstream(data / "game2", std::ios::app) << " and more";
    HostError changed = rootFiles.deleteFile("JUMPKING.002", read[2]);
    EXPECT_EQ(errorNumberOf(changed), 53);
    EXPECT_EQ(changed.reason, "changed since the scan read it");

    EXPECT_FALSE(rootFiles.deleteFile("JUMPKING.001", read[1]));
    EXPECT_FALSE(rootFiles.moveFile("JUMPKING.004", read[4], "KEPT\\NIGHT-JUMPKING.004"));
    // This has to come after the deletion of JUMPKING.001, which frees the name for the third
    // link.
    EXPECT_FALSE(rootFiles.renameFile("JUMPKING.003", "JUMPKING.001"));
    // Read-only as the door sees it through the link: kept, as a plain one is.
    EXPECT_EQ(errorNumberOf(rootFiles.deleteFile("JUMPKING.005", read[5])), 75);

    EXPECT_EQ(dir.names((door.lexically_relative(dir.path())).string()),
              "JUMPKING.001 JUMPKING.002 JUMPKING.005 KEPT");
    EXPECT_TRUE(fs::is_symlink(door / "JUMPKING.001"));
    EXPECT_EQ(fs::read_symlink(door / "JUMPKING.001"), fs::path("..") / "data" / "game3");
    EXPECT_TRUE(fs::is_symlink(door / "KEPT" / "NIGHT-JUMPKING.004"));
    // The text of the link is moved unchanged. From KEPT, one level deeper, "../data/game4" no
    // longer leads to the game, which is why the text is compared here and not the contents.
    EXPECT_EQ(fs::read_symlink(door / "KEPT" / "NIGHT-JUMPKING.004"),
              fs::path("..") / "data" / "game4");
    EXPECT_EQ(dir.names((data.lexically_relative(dir.path())).string()),
              "game1 game2 game3 game4 game5");
    EXPECT_EQ(PosixTestDirectory::read(data / "game1"), "bytes of game1");
    EXPECT_EQ(PosixTestDirectory::read(data / "game4"), "bytes of game4");
  }
}

// Every kind of path a run acts on, reached through each kind of link, as
// the superuser: a link is followed only when root or the owner of the
// directory holding it made it, wherever on the way it is met.
TEST_F(PosixSafetyTest, EveryPathARootRunActsOnFollowsOnlyTrustedLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another account";
  // Opening alone might hide a failure, so one byte is read as well. The files that the layout
  // makes for this are not empty.
  auto read = [](PosixFileSystem& with, const std::string& path) {
    FileHandle h = -1;
    if (auto e = with.open(path, OpenMode::kRead, h)) return errorNumberOf(e);
    char byte;
    std::size_t got = 0;
    int number = errorNumberOf(with.read(h, &byte, 1, got));
    with.discard(h);
    return number;
  };
  auto write = [](PosixFileSystem& with, const std::string& path, bool appending) {
    FileHandle h = -1;
    HostError e =
        appending ? with.open(path, OpenMode::kAppend, h) : with.open(path, OpenMode::kWrite, h);
    if (e) return errorNumberOf(e);
    return errorNumberOf(with.close(h));
  };
  using Operation = std::function<int(PosixFileSystem&, const std::string&)>;
  struct Kind {
    const char* what;
    const char* subject;  // the name that is a link, in the door
    bool directory;
    bool keepsData;  // the files behind the links stay as they were
    Operation operation;
    // A rename acts on the name and follows no link there: another account's
    // link at it is renamed as it is (the scan that read it judged it).
    bool followsName = true;
  };
  // Each entry runs one operation on the path it is given and returns the error number. Appending
  // keeps the data because no bytes are written. Archiving or deleting the game file keeps it
  // because the link goes and its target does not.
  const Kind kinds[] = {
      {"Config file read", "JUMPKING.CFG", false, true, read},
      {"Game file read", "JUMPKING.001", false, true, read},
      {"hall of fame read", "JUMPKING.SCR", false, true, read},
      {"Index replaced", "JUMPKING.NDX", false, false,
       [](PosixFileSystem& w, const std::string& p) { return replace(w, p, "new index"); }},
      {"bulletin written", "BLT5.TXT", false, false,
       [&](PosixFileSystem& w, const std::string& p) { return write(w, p, false); }},
      {"bulletin appended to", "BLT5.ANS", false, true,
       [&](PosixFileSystem& w, const std::string& p) { return write(w, p, true); }},
      {"archive directory checked", "ARCHIVE", true, true,
       [](PosixFileSystem& w, const std::string& p) {
         // ARCHIVE holds no JUMPKING.NDX, and that is no error: what is tested is whether the
         // directories on the way may be entered.
         PathPlace place;
         return errorNumberOf(w.locatePath(p + "\\JUMPKING.NDX", place));
       }},
      {"game archived into it", "ARCHIVE", true, false,
       [](PosixFileSystem& w, const std::string& p) {
         // The file moved is a plain one, so a refusal can come only from the destination
         // directory. With an empty identity, nothing is compared before the move.
         return errorNumberOf(w.moveFile("JUMPKING.002", {}, p + "\\MOVED.002"));
       }},
      {"Game file archived", "JUMPKING.001", false, true,
       [](PosixFileSystem& w, const std::string& p) {
         return errorNumberOf(w.moveFile(p, {}, "KEPT\\MOVED.001"));
       }},
      {"Game file deleted", "JUMPKING.001", false, true,
       [](PosixFileSystem& w, const std::string& p) { return errorNumberOf(w.deleteFile(p, {})); }},
      {"Game file renamed", "JUMPKING.001", false, true,
       [](PosixFileSystem& w, const std::string& p) {
         return errorNumberOf(w.renameFile(p, "JUMPKING.009"));
       },
       false},
      {"door directory changed to", "DOOR", true, true,
       [](PosixFileSystem& w, const std::string& p) {
         // changeDirectory is given a path with the host's separators, so "WAY\DOOR" has to become
         // "WAY/DOOR" first.
         std::string host = p;
         std::replace(host.begin(), host.end(), '\\', '/');
         // A successful call moves the whole process, so the old directory is remembered and
         // restored before returning.
         fs::path before = fs::current_path();
         int number = errorNumberOf(w.changeDirectory(host));
         fs::current_path(before);
         return number;
       }},
  };
  enum class Link { kDoorAccounts, kRoots, kAnotherAccounts, kOnTheWay, kBehindRoots };
  struct Variant {
    const char* what;
    Link link;
    int number;
  };
  const Variant variants[] = {
      {"the door account's link in its directory", Link::kDoorAccounts, 0},
      {"root's link in the door account's directory", Link::kRoots, 0},
      {"another account's link in root's directory", Link::kAnotherAccounts, 70},
      {"another account's link to a directory on the way", Link::kOnTheWay, 70},
      {"another account's link behind root's", Link::kBehindRoots, 70},
  };
  // The assertion leaves this helper and not the test that called it; it works here because the
  // lambda returns nothing.
  auto own = [](const fs::path& path, uid_t uid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
  };
  // The door and, beside it, the data the links lead to; the path that names
  // the subject.
  int made = 0;
  // Every call builds a new tree, case1, case2 and so on, so no operation meets what an earlier
  // one left. The result is the path to act on as seen from the door, while door and data are
  // handed back through the references.
  auto layout = [&](const Kind& kind, const Variant& variant, fs::path& door, fs::path& data) {
    fs::path top = dir.path() / ("case" + std::to_string(++made));
    door = top / "door";
    data = top / "data";
    fs::create_directories(door / "KEPT");
    fs::create_directories(data);
    std::ofstream(door / "JUMPKING.002") << "game two";
    if (kind.directory)
      fs::create_directory(data / kind.subject);
    else
      std::ofstream(data / kind.subject) << "behind " << kind.subject;
    std::string subject = kind.subject;
    switch (variant.link) {
      // These two share one layout in which the door belongs to kNobody. They differ in who owns
      // the link: the door's account in one, root in the other.
      case Link::kDoorAccounts:
      case Link::kRoots:
        fs::create_symlink(fs::path("..") / "data" / subject, door / subject);
        own(door, kNobody);
        if (variant.link == Link::kDoorAccounts) own(door / subject, kNobody);
        return subject;
      // The same link again, but the door stays root's, so the link's owner is neither root nor
      // the owner of the directory.
      case Link::kAnotherAccounts:
        fs::create_symlink(fs::path("..") / "data" / subject, door / subject);
        own(door / subject, kNobody);
        return subject;
      // The subject is no link this time. The other account's link is the directory WAY, so the
      // path becomes, for example, WAY\JUMPKING.CFG.
      case Link::kOnTheWay:
        fs::create_directory_symlink(fs::path("..") / "data", door / "WAY");
        own(door / "WAY", kNobody);
        return "WAY\\" + subject;
      case Link::kBehindRoots:
        // The link in the door is root's and may be followed, but its text passes through CHAIN,
        // which belongs to another account and leads back to data itself. Judging the first link
        // alone would let this through.
        fs::create_symlink(fs::path("..") / "data" / "CHAIN" / subject, door / subject);
        fs::create_directory_symlink(".", data / "CHAIN");
        own(data / "CHAIN", kNobody);
        return subject;
    }
    return subject;
  };
  // Each name under a directory, with what it is or holds.
  auto snapshot = [](const fs::path& top) {
    std::string text;
    // The order in which a directory is listed is not fixed, so the lines are sorted by the set
    // before they are joined.
    std::set<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
         ++it) {
      std::string line = it->path().lexically_relative(top).string() + " ";
      if (it->is_symlink())
        line += "-> " + fs::read_symlink(it->path()).string();
      else if (it->is_regular_file())
        line += PosixTestDirectory::read(it->path());
      lines.insert(line);
    }
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };

  for (const Kind& kind : kinds) {
    for (const Variant& variant : variants) {
      SCOPED_TRACE(std::string(kind.what) + ", " + variant.what);
      const bool atTheName = variant.link != Link::kOnTheWay;
      // A rename follows no link at the name itself, so it succeeds even where the variant expects
      // 70. With the link on the way, as in WAY\JUMPKING.001, it is refused like the others.
      const int number = kind.followsName || !atTheName ? variant.number : 0;
      fs::path door;
      fs::path data;
      std::string path = layout(kind, variant, door, data);
      const std::string before = snapshot(data);
      const std::string doorBefore = snapshot(door);
      {
        InDirectory in(door);
        PosixFileSystem superuser(environment, true);
        EXPECT_EQ(kind.operation(superuser, path), number);
      }
      // The data must be unchanged after any refusal, and also after a success that is not meant
      // to touch it. A replaced index or a rewritten bulletin is left out.
      if (number != 0 || kind.keepsData) {
        EXPECT_EQ(snapshot(data), before);
      }
      // Refused, nothing was done; an ordinary account follows every link.
      if (number != 0) {
        EXPECT_EQ(snapshot(door), doorBefore);
        // A new tree is laid out with the same owners, so the sole difference from the refused
        // attempt is the account's rules.
        path = layout(kind, variant, door, data);
        InDirectory in(door);
        PosixFileSystem ordinary(environment, false);
        EXPECT_EQ(kind.operation(ordinary, path), 0);
      }
    }
  }
}

// Closed standard descriptors are filled before the run opens a file, which
// would otherwise become the console. Tried in a child process, whose
// descriptors can be closed without harm.
TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnTheNullDevice) {
  // Each bit stands for one descriptor: 0b111 closes all three, 0b010 closes standard output
  // alone, and 0b101 closes input and error around an open output.
  for (int closed : {0b111, 0b010, 0b101}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit with its verdict as the status, so it never returns into the
    // test framework or runs the parent's exit handlers.
    if (child == 0) {
      for (int fd = 0; fd <= 2; ++fd)
        if (closed & (1 << fd)) ::close(fd);
      openClosedStandardDescriptors();
      // open gives the lowest free descriptor, so a result above 2 confirms that no gap was left.
      // For 0b101, descriptors 0 and 2 are filled, 1 was never closed, and this one comes after
      // them.
      int next = ::open(".", O_RDONLY);
      bool filled = ::fcntl(0, F_GETFD) != -1 && ::fcntl(1, F_GETFD) != -1 &&
                    ::fcntl(2, F_GETFD) != -1 && next > 2;
      ::_exit(filled ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal fails as well, since the exit status counts only after a normal
    // exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed " << closed;
  }
}

}  // namespace
}  // namespace jk
