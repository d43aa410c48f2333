/*
 * Exercises the DOS-style file calls against a real scratch directory and checks both the returned
 * error numbers and what the host directory then holds. A fixture maps drive C: to that directory.
 * Its helpers carry a whole file through open, read or write, and close, while tests that care
 * about the state between those steps make the calls themselves. Files are mostly planted and
 * inspected from the host side, so a wrong result cannot be hidden by the same code both writing
 * and reading it. One test also puts an overlay over the same file system and compares the two.
 */
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fake/fake_platform.h"
#include "platform/overlay_file_system.h"
#include "platform/posix/posix_test_directory.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

namespace fs = std::filesystem;

// Drive C: is the test's directory, so every DOS path lands inside it.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // This body runs after the members are built, so the file system already exists when the drive
  // is set. The tests therefore rely on the mapping being looked up when a path is used, not when
  // the object is constructed.
  PosixFileSystemTest() { environment.values["JKSYSOP_DRIVE_C"] = dir.path().string(); }

  // The whole file at a DOS path as the host file system reads it, or the
  // error number of the open.
  std::string readAll(const std::string& path) {
    // Returning the error as text lets one string comparison cover both outcomes: a missing file
    // reads as "error 53".
    FileHandle h = -1;
    if (auto e = files.open(path, OpenMode::kRead, h))
      return "error " + std::to_string(errorNumberOf(e));
    std::string text;
    // Seven bytes is deliberately small, so even short contents need more than one read. The eight
    // bytes of "bulletin" arrive as at most 7 and then the rest, before a read of 0 ends the loop.
    char buffer[7];
    for (;;) {
      std::size_t got = 0;
      if (auto e = files.read(h, buffer, sizeof buffer, got)) return "read error";
      // A short read is not the end of the file; a successful read of 0 bytes is.
      if (got == 0) break;
      text.append(buffer, got);
    }
    EXPECT_FALSE(files.close(h));
    return text;
  }

  // Gives the DOS number of the first step that fails, or 0 when open, write and close all
  // succeed.
  int writeWhole(const std::string& path, const std::string& bytes) {
    FileHandle h = -1;
    if (auto e = files.open(path, OpenMode::kWrite, h)) return errorNumberOf(e);
    if (auto e = files.write(h, bytes)) {
      // A failed write leaves the handle open, so it has to be given up here; discard is used
      // because the write's error is the one to report.
      files.discard(h);
      return errorNumberOf(e);
    }
    // The close can fail too, so its result counts as part of the write.
    return errorNumberOf(files.close(h));
  }

  // Order matters: the file system is built from the environment, and members are destroyed in
  // reverse, so it goes before the environment and the directory it works in.
  PosixTestDirectory dir;
  FakeEnvironment environment;
  PosixFileSystem files{environment};
};

TEST_F(PosixFileSystemTest, NamesMatchWithoutRegardToCaseInEveryComponent) {
  fs::create_directories(dir.path() / "Bbs" / "bull");
  dir.put("Bbs/bull/blt5.txt", "bulletin");
  dir.put("jumpking.cfg", "config");
  EXPECT_EQ(readAll("C:\\JUMPKING.CFG"), "config");
  EXPECT_EQ(readAll("C:\\BBS\\BULL\\BLT5.TXT"), "bulletin");
  // Covers a lower-case drive letter, no separator after the colon, and a forward slash mixed with
  // a backslash.
  EXPECT_EQ(readAll("c:bbs/Bull\\Blt5.Txt"), "bulletin");
}

TEST_F(PosixFileSystemTest, TheExactSpellingWinsOtherwiseTheFirstInByteOrder) {
  dir.put("jumpking.002", "lower");
  dir.put("Jumpking.002", "mixed");
  // Neither file is spelled exactly as asked, so byte order decides: 'J' (0x4A) comes before 'j'
  // (0x6A), and "Jumpking.002" wins.
  EXPECT_EQ(readAll("C:\\JUMPKING.002"), "mixed");
  EXPECT_EQ(readAll("C:\\jumpking.002"), "lower");

  // Another program changes the directory between two look-ups: the answer
  // follows it at once.
  dir.put("JUMPKING.002", "exact");
  EXPECT_EQ(readAll("C:\\JUMPKING.002"), "exact");
  fs::remove(dir.path() / "JUMPKING.002");
  fs::remove(dir.path() / "Jumpking.002");
  EXPECT_EQ(readAll("C:\\JUMPKING.002"), "lower");
  fs::remove(dir.path() / "jumpking.002");
  // With all three spellings gone the name must be reported missing, and the next file put there
  // must be found, so neither a hit nor a miss may outlive a change to the directory.
  EXPECT_EQ(readAll("C:\\JUMPKING.002"), "error 53");
  dir.put("jUMPKING.002", "new");
  EXPECT_EQ(readAll("C:\\JUMPKING.002"), "new");
}

TEST_F(PosixFileSystemTest, WritingKeepsTheExistingSpellingAndCreatesTheProgramsOwn) {
  dir.put("blt5.txt", "yesterday's longer bulletin");
  FileHandle h = -1;
  // Opening for kWrite empties the old file: the longer text must leave no tail behind "today".
  ASSERT_FALSE(files.open("C:\\BLT5.TXT", OpenMode::kWrite, h));
  ASSERT_FALSE(files.write(h, "today"));
  // Unbuffered: the bytes are on the host before the close.
  EXPECT_EQ(dir.contents("blt5.txt"), "today");
  ASSERT_FALSE(files.close(h));
  EXPECT_EQ(writeWhole("C:\\BLT5.ANS", "ansi"), 0);
  EXPECT_EQ(dir.names(), "BLT5.ANS blt5.txt");

  ASSERT_FALSE(files.open("C:\\Blt5.Txt", OpenMode::kAppend, h));
  ASSERT_FALSE(files.write(h, "+fame"));
  ASSERT_FALSE(files.close(h));
  EXPECT_EQ(dir.contents("blt5.txt"), "today+fame");
}

TEST_F(PosixFileSystemTest, RelativePathsAreInTheCurrentDirectory) {
  dir.put("jumpking.001", "game");
  fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // The current directory belongs to the whole process, so results are kept in locals and the old
  // directory is put back before they are checked.
  std::string got = readAll("JUMPKING.001");
  int written = writeWhole("JUMPKING.NDX", "0\r\n");
  fs::current_path(before);
  EXPECT_EQ(got, "game");
  EXPECT_EQ(written, 0);
  EXPECT_EQ(dir.contents("JUMPKING.NDX"), "0\r\n");
}

TEST_F(PosixFileSystemTest, FailuresCarryTheDosErrorNumbers) {
  fs::create_directory(dir.path() / "jumpking.003");
  dir.put("fixed.cfg", "x");
  ::chmod((dir / "fixed.cfg").c_str(), 0444);
  struct Case {
    const char* what;
    std::function<int()> operation;
    int number;
  };
  // Builds an operation to run later, in the loop below. Mode and path are captured by value
  // because the arguments are gone by then. An open that unexpectedly succeeds is discarded so its
  // handle does not stay open.
  auto open = [this](OpenMode mode, std::string path) {
    return [this, mode, path] {
      FileHandle h = -1;
      HostError e = files.open(path, mode, h);
      if (!e) files.discard(h);
      return errorNumberOf(e);
    };
  };
  // The numbers separate the causes: 53 when just the last name is missing, 76 when the drive or a
  // directory before it cannot be reached, 64 for an unusable name, 75 for refused access, 61 for
  // a full disk. A directory gives 75 when opened but 53 when deleted, since deletion looks for
  // ordinary files. The NUL case passes its length, 3, because a plain literal would stop at "A".
  const Case cases[] = {
      {"missing file", open(OpenMode::kRead, "C:\\NONE.CFG"), 53},
      {"missing file to append", open(OpenMode::kAppend, "C:\\NONE.TXT"), 53},
      {"missing directory", open(OpenMode::kRead, "C:\\NODIR\\JUMPKING.CFG"), 76},
      {"missing directory to write", open(OpenMode::kWrite, "C:\\NODIR\\BLT5"), 76},
      {"file used as a directory", open(OpenMode::kRead, "C:\\FIXED.CFG\\X"), 76},
      {"drive without a mapping", open(OpenMode::kRead, "D:\\JUMPKING.CFG"), 76},
      {"empty path", open(OpenMode::kRead, ""), 64},
      {"empty path to write", open(OpenMode::kWrite, ""), 64},
      {"NUL in the path", open(OpenMode::kWrite, std::string("A\0B", 3)), 64},
      {"path too long", open(OpenMode::kWrite, "C:\\" + std::string(5000, 'A')), 64},
      {"name too long", open(OpenMode::kWrite, "C:\\" + std::string(300, 'A')), 64},
      {"directory to read",
       [this] {
         // The open succeeds; its first read, which every reader makes at once, is refused.
         FileHandle h = -1;
         if (auto e = files.open("C:\\JUMPKING.003", OpenMode::kRead, h)) return errorNumberOf(e);
         char byte;
         std::size_t got = 0;
         int number = errorNumberOf(files.read(h, &byte, 1, got));
         files.discard(h);
         return number;
       },
       75},
      {"directory to write", open(OpenMode::kWrite, "C:\\JUMPKING.003"), 75},
      {"directory to replace", open(OpenMode::kReplace, "C:\\JUMPKING.003"), 75},
      {"read-only to write", open(OpenMode::kWrite, "C:\\FIXED.CFG"), 75},
      {"read-only to append", open(OpenMode::kAppend, "C:\\FIXED.CFG"), 75},
      {"read-only to replace", open(OpenMode::kReplace, "C:\\FIXED.CFG"), 75},
      {"read-only to delete",
       [this] { return errorNumberOf(files.deleteFile("C:\\FIXED.CFG", {})); }, 75},
      {"directory to delete",
       [this] { return errorNumberOf(files.deleteFile("C:\\JUMPKING.003", {})); }, 53},
      {"missing to delete",
       [this] { return errorNumberOf(files.deleteFile("C:\\JUMPKING.009", {})); }, 53},
      {"missing to rename",
       [this] { return errorNumberOf(files.renameFile("C:\\JUMPKING.009", "C:\\JUMPKING.001")); },
       53},
      {"disk full", [this] { return writeWhole("/dev/full", "x"); }, 61},
  };
  for (const Case& c : cases) EXPECT_EQ(c.operation(), c.number) << c.what;
  // Nothing was created or removed by the failures.
  EXPECT_EQ(dir.names(), "fixed.cfg jumpking.003");
  // A refused kWrite must fail before it empties the file.
  EXPECT_EQ(dir.contents("fixed.cfg"), "x");
}

TEST_F(PosixFileSystemTest, AMissingFileIsToldApartFromAMissingDirectoryAfterTheMapping) {
  // The drive is mapped but its directory does not exist, which counts as a missing directory
  // (76), not a missing file.
  environment.values["JKSYSOP_DRIVE_E"] = (dir / "nowhere");
  EXPECT_EQ(readAll("E:\\JUMPKING.CFG"), "error 76");
  EXPECT_EQ(readAll("C:JUMPKING.CFG"), "error 53");
}

TEST_F(PosixFileSystemTest, AReplacementTakesThePlaceOfTheOldFileOnlyWhenClosed) {
  dir.put("jumpking.ndx", "old index");
  ::chmod((dir / "jumpking.ndx").c_str(), 0640);
  FileHandle h = -1;
  ASSERT_FALSE(files.open("C:\\JUMPKING.NDX", OpenMode::kReplace, h));
  ASSERT_FALSE(files.write(h, "half a new"));
  // Discarding abandons the replacement: the old contents stay and no working file is left under
  // another name.
  files.discard(h);
  EXPECT_EQ(dir.contents("jumpking.ndx"), "old index");
  EXPECT_EQ(dir.names(), "jumpking.ndx");

  ASSERT_FALSE(files.open("C:\\JUMPKING.NDX", OpenMode::kReplace, h));
  ASSERT_FALSE(files.write(h, "new index"));
  EXPECT_EQ(dir.contents("jumpking.ndx"), "old index");
  ASSERT_FALSE(files.close(h));
  EXPECT_EQ(dir.contents("jumpking.ndx"), "new index");
  EXPECT_EQ(dir.names(), "jumpking.ndx");
  struct stat st;
  ASSERT_EQ(::stat((dir / "jumpking.ndx").c_str(), &st), 0);
  // The new contents take over the old file's permissions, 0640, as well as its spelling.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // No old file: the new one gets the program's spelling, and the mode that
  // the umask leaves to any file the program makes.
  ASSERT_FALSE(files.open("C:\\NEW.NDX", OpenMode::kReplace, h));
  ASSERT_FALSE(files.close(h));
  EXPECT_EQ(dir.names(), "NEW.NDX jumpking.ndx");
  ASSERT_EQ(writeWhole("C:\\WRITTEN.TXT", ""), 0);
  struct stat written;
  ASSERT_EQ(::stat((dir / "NEW.NDX").c_str(), &st), 0);
  ASSERT_EQ(::stat((dir / "WRITTEN.TXT").c_str(), &written), 0);
  // The umask depends on who runs the tests, so the mode is compared with that of an ordinarily
  // written file instead of a fixed number.
  EXPECT_EQ(st.st_mode & 07777, written.st_mode & 07777);
}

TEST_F(PosixFileSystemTest, ARenameNeverReplacesAFileInAnyCase) {
  dir.put("jumpking.002", "second");
  dir.put("JUMPKING.004", "fourth");
  // The target exists only as "jumpking.002", yet it counts as taken (58): a rename is refused if
  // any spelling of the new name is present.
  EXPECT_EQ(errorNumberOf(files.renameFile("C:\\JUMPKING.004", "C:\\JUMPKING.002")), 58);
  EXPECT_EQ(errorNumberOf(files.renameFile("C:\\JUMPKING.004", "C:\\jumpking.002")), 58);
  EXPECT_EQ(dir.contents("jumpking.002"), "second");
  EXPECT_EQ(dir.contents("JUMPKING.004"), "fourth");

  // The old name is found in any case; the new one is spelled as asked. The
  // names given up by the first renames are free for the later ones.
  EXPECT_FALSE(files.renameFile("C:\\JUMPKING.002", "C:\\JUMPKING.001"));
  EXPECT_FALSE(files.renameFile("C:\\jumpking.004", "C:\\JUMPKING.002"));
  // The contents have swapped by now: "second" went from 002 through 001 to 004, and "fourth" from
  // 004 to 002.
  EXPECT_FALSE(files.renameFile("C:\\JUMPKING.001", "C:\\JUMPKING.004"));
  EXPECT_EQ(dir.names(), "JUMPKING.002 JUMPKING.004");
  EXPECT_EQ(dir.contents("JUMPKING.004"), "second");

  // A name that another program took since the last look is still refused:
  // the rename itself never replaces.
  dir.put("JUMPKING.007", "intruder");
  EXPECT_EQ(errorNumberOf(files.renameFile("C:\\JUMPKING.004", "C:\\JUMPKING.007")), 58);
  EXPECT_EQ(dir.contents("JUMPKING.007"), "intruder");
}

TEST_F(PosixFileSystemTest, EverySpellingOfANameIsToldAsTheDirectoryNowHoldsIt) {
  fs::create_directories(dir.path() / "Bull");
  dir.put("jumpking.004", "lower");
  dir.put("JUMPKING.004", "upper");
  dir.put("Jumpking.005", "one");
  dir.put("Bull/BLT5.TXT", "a");
  dir.put("Bull/blt5.txt", "b");
  using Names = std::vector<std::string>;
  // Names come back without their directory and in byte order, so upper case precedes lower.
  EXPECT_EQ(files.spellingsOf("C:\\JUMPKING.004"), (Names{"JUMPKING.004", "jumpking.004"}));
  EXPECT_EQ(files.spellingsOf("C:\\jumpking.005"), (Names{"Jumpking.005"}));
  EXPECT_EQ(files.spellingsOf("C:\\bull\\Blt5.Txt"), (Names{"BLT5.TXT", "blt5.txt"}));
  // A name nobody holds gives an empty list.
  EXPECT_EQ(files.spellingsOf("C:\\JUMPKING.006"), Names{});
  // Another program removes one: the listing read before does not hold it up.
  fs::remove(dir.path() / "jumpking.004");
  EXPECT_EQ(files.spellingsOf("C:\\JUMPKING.004"), (Names{"JUMPKING.004"}));
}

TEST_F(PosixFileSystemTest, ADanglingLinkIsWrittenThroughOrItsMissingDirectoryIs76) {
  // Creating through a link creates the file it names, as the dry run's
  // overlay foresees; when the link leads into a directory that is not there,
  // both give 76, as for a bulletin path whose directory is missing.
  fs::create_symlink("made.txt", dir.path() / "BLT5.TXT");
  fs::create_symlink("nowhere/blt5.ans", dir.path() / "BLT5.ANS");
  // The overlay goes first, while made.txt does not exist yet; it must show the planned file under
  // the link's target and leave the host directory as it was.
  OverlayFileSystem overlay(files);
  FileHandle h = -1;
  EXPECT_EQ(errorNumberOf(overlay.open("C:\\BLT5.ANS", OpenMode::kWrite, h)), 76);
  ASSERT_FALSE(overlay.open("C:\\BLT5.TXT", OpenMode::kWrite, h));
  ASSERT_FALSE(overlay.write(h, "planned"));
  ASSERT_FALSE(overlay.close(h));
  std::string planned;
  EXPECT_TRUE(overlay.contents("C:\\made.txt", planned));
  EXPECT_EQ(planned, "planned");
  EXPECT_EQ(dir.names(), "BLT5.ANS BLT5.TXT");

  EXPECT_EQ(errorNumberOf(files.open("C:\\BLT5.ANS", OpenMode::kWrite, h)), 76);
  EXPECT_EQ(writeWhole("C:\\BLT5.TXT", "written"), 0);
  EXPECT_EQ(dir.contents("made.txt"), "written");
  // Writing goes through the link to its target; the link itself is not replaced by a file.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "BLT5.TXT"));
  EXPECT_EQ(dir.names(), "BLT5.ANS BLT5.TXT made.txt");
}

// A link is an ordinary file when it leads to one; the link is what goes.
TEST_F(PosixFileSystemTest, DeletionFindsOnlyOrdinaryFiles) {
  dir.put("jumpking.001", "game");
  dir.put("target", "kept");
  fs::create_directory(dir.path() / "sub");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  fs::create_symlink("sub", dir.path() / "JUMPKING.002");
  fs::create_symlink("fifo", dir.path() / "JUMPKING.003");
  fs::create_symlink("gone", dir.path() / "JUMPKING.004");
  fs::create_symlink(dir / "target", dir.path() / "JUMPKING.005");
  // In order: a link to a directory, a link to a FIFO, a link to nothing, and a directory itself.
  // Each counts as not found.
  for (const char* name : {"C:\\JUMPKING.002", "C:\\JUMPKING.003", "C:\\JUMPKING.004", "C:\\SUB"})
    EXPECT_EQ(errorNumberOf(files.deleteFile(name, {})), 53) << name;
  EXPECT_FALSE(files.deleteFile("C:\\JUMPKING.001", {}));
  // This link leads to an ordinary file, so it can be deleted, but its target keeps its name and
  // contents.
  EXPECT_FALSE(files.deleteFile("C:\\JUMPKING.005", {}));
  EXPECT_EQ(dir.names(), "JUMPKING.002 JUMPKING.003 JUMPKING.004 fifo sub target");
  EXPECT_EQ(dir.contents("target"), "kept");
  EXPECT_EQ(errorNumberOf(files.deleteFile("C:\\JUMPKING.001", {})), 53);
}

}  // namespace
}  // namespace jk
