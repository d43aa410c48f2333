/*
 * Runs Win32FileSystem against real files on disk, in a directory made afresh for each test. Files
 * are set up and inspected through plain Win32 calls, while the operation under test goes through
 * the file system object, so a fault in one cannot hide in the other. Names are mostly relative,
 * which makes the process's current directory shared state: the fixture sets it before a test and
 * restores it afterwards, and tests that move away depend on where they stand. Failures are
 * compared as DOS error numbers, with 0 standing for success. Cases that need symbolic links run
 * just where the system really made them.
 */
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/win32_services.h"
#include "platform/win32/win32_test_directory.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

// A fresh directory under the temporary directory, made current for the test
// (the program works in the door's directory) and removed afterwards, whatever
// attributes the test left on its files.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  // Remembers the old current directory before entering the new one, so that TearDown has
  // somewhere to go back to.
  void SetUp() override {
    root_ = freshTestDirectory(L"jk");
    wchar_t temp[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, temp);
    previous_ = temp;
    SetCurrentDirectoryW(root_.c_str());
  }

  // Leaves the directory before removing it, because Windows does not remove a directory that is a
  // process's current one. The member files is destroyed after this runs, so a handle a test
  // leaves open in it is still open here and can keep its file from going.
  void TearDown() override {
    SetCurrentDirectoryW(previous_.c_str());
    removeTree(root_);
  }

  // Empties the directory depth first, since RemoveDirectoryW takes an empty directory and nothing
  // else. Results are not looked at: what cannot be removed stays behind without failing the test.
  static void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        // Without this, the recursion would enter the same directory again through "." and climb
        // to the parent through "..".
        if (name == L"." || name == L"..") continue;
        std::wstring path = dir + L"\\" + name;
        // DeleteFileW refuses a read-only file, and several tests leave one behind.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeTree(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      // An open search keeps its directory in use, so it is closed before the directory is
      // removed.
      FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
  }

  // Makes a file with these bytes and attributes, beside the program's files.
  static void make(const std::string& name, const std::string& bytes, DWORD attributes = 0) {
    // CREATE_ALWAYS empties a file that is already there rather than making another, so calling
    // this twice on a name changes the same file and keeps its spelling on disk.
    HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this helper alone; the calling test goes on without the file.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    // Attributes come after the bytes and after the handle is closed; 0 leaves the file as it was
    // created.
    if (attributes != 0) SetFileAttributesW(widen(name).c_str(), attributes);
  }

  // The bytes of a file, or "<missing>".
  static std::string bytesOf(const std::string& name) {
    // Sharing is for reading alone, so a file that something still holds open for writing cannot
    // be opened here and also comes back as "<missing>", as does a directory.
    HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
  }

  // The names in a directory, as spelt on disk.
  static std::set<std::string> namesIn(const std::string& dir = ".") {
    // Hidden and system files are listed too, and a set makes the order of the search irrelevant.
    // A directory that cannot be searched gives the empty set, the same as an empty one.
    std::set<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widen(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      std::string name = narrow(found.cFileName);
      if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // Reads a file through the object under test. A failure to open comes back as its number in
  // angle brackets, such as "<53>", so that one comparison with the expected bytes also shows what
  // went wrong.
  std::string readAll(const std::string& path) {
    FileHandle h = -1;
    HostError e = files.open(path, OpenMode::kRead, h);
    if (e) return "<" + std::to_string(errorNumberOf(e)) + ">";
    std::string bytes;
    char buffer[7];  // several reads even for small files
    // A successful read of 0 bytes marks the end. With 7 bytes at a time, a file of 260 bytes
    // takes 37 full reads, one of a single byte and then the empty one.
    for (;;) {
      std::size_t got = 0;
      EXPECT_FALSE(files.read(h, buffer, sizeof buffer, got));
      if (got == 0) break;
      bytes.append(buffer, got);
    }
    EXPECT_FALSE(files.close(h));
    return bytes;
  }

  // Returns the first failure of the three steps. The result of close counts as well, since a
  // write is not known to have succeeded until the file is closed.
  HostError writeWhole(const std::string& path, const std::string& bytes) {
    FileHandle h = -1;
    if (HostError e = files.open(path, OpenMode::kWrite, h)) return e;
    if (HostError e = files.write(h, bytes)) return e;
    return files.close(h);
  }

  // Googletest builds a new fixture for each test, so handle numbers and the directory lock start
  // afresh every time.
  Win32FileSystem files;
  std::wstring root_;
  std::wstring previous_;
};

TEST_F(Win32FileSystemTest, ReadsBackEveryByteWrittenWithNothingTranslated) {
  std::string bytes;
  // Covers each byte value once, among them 0, which would cut short anything that treats the data
  // as a C string.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // These are the bytes that a text-mode stream would alter: a line feed could gain a carriage
  // return, and 1A hex could end the reading before the last line feed.
  bytes += "\r\n\x1A\n";
  EXPECT_FALSE(writeWhole("BULLETIN", bytes));
  EXPECT_EQ(bytesOf("BULLETIN"), bytes);
  EXPECT_EQ(readAll("BULLETIN"), bytes);
}

TEST_F(Win32FileSystemTest, NamesIgnoreCaseAndBothSlashesSeparateDirectories) {
  // The directory and files are made in mixed or lower case and then asked for in upper case, so
  // an exact match of the spelling would find none of them.
  CreateDirectoryW(L"Bull", nullptr);
  make("jumpking.cfg", "config");
  make("Bull\\blt5", "plain");
  EXPECT_EQ(readAll("JUMPKING.CFG"), "config");
  EXPECT_EQ(readAll("BULL\\BLT5"), "plain");
  EXPECT_EQ(readAll("bull/BLT5"), "plain");
}

TEST_F(Win32FileSystemTest, WritingTruncatesAndKeepsTheExistingSpelling) {
  make("blt5", "an old and longer bulletin");
  // The old text has 26 bytes and the new one 3; without truncation the last 23 old bytes would
  // still follow "new".
  EXPECT_FALSE(writeWhole("BLT5", "new"));
  EXPECT_EQ(namesIn(), std::set<std::string>{"blt5"});
  EXPECT_EQ(bytesOf("blt5"), "new");
}

TEST_F(Win32FileSystemTest, AppendingWritesAtTheEndOfAnExistingFile) {
  make("BLT5", "report\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.open("blt5", OpenMode::kAppend, h));
  EXPECT_FALSE(files.write(h, "fame\r\n"));
  EXPECT_FALSE(files.close(h));
  EXPECT_EQ(bytesOf("BLT5"), "report\r\nfame\r\n");
  // Appending does not create a file, unlike writing: a missing name is 53.
  EXPECT_EQ(errorNumberOf(files.open("NOSUCH", OpenMode::kAppend, h)), 53);
  make("LOCKED", "x", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(errorNumberOf(files.open("LOCKED", OpenMode::kAppend, h)), 75);
  EXPECT_EQ(bytesOf("LOCKED"), "x");
}

TEST_F(Win32FileSystemTest, FailuresCarryTheDosErrorNumbers) {
  CreateDirectoryW(L"GAMES", nullptr);
  make("LOCKED", "x", FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* what;
    char mode;  // 'r' read, 'w' write
    std::string path;
    int number;
  };
  // A missing file and a missing directory are told apart, 53 against 76, and a name that cannot
  // be valid is 64 before it matters whether anything is there.
  const Case cases[] = {
      {"missing file", 'r', "JUMPKING.001", 53},
      {"missing directory", 'r', "NODIR\\JUMPKING.CFG", 76},
      {"missing directory on writing", 'w', "NODIR\\BLT5", 76},
      {"a directory opened for reading", 'r', "GAMES", 75},
      {"a directory opened for writing", 'w', "GAMES", 75},
      {"read-only file opened for writing", 'w', "LOCKED", 75},
      {"empty path", 'r', "", 64},
      {"empty path on writing", 'w', "", 64},
      {"a wildcard", 'w', "BLT*", 64},
      {"a bad character", 'w', "BLT5|MORE", 64},
  };
  for (const Case& c : cases) {
    FileHandle h = -1;
    HostError e = files.open(c.path, c.mode == 'r' ? OpenMode::kRead : OpenMode::kWrite, h);
    // An open that succeeds against expectation is let go at once, so that it cannot disturb the
    // later cases.
    if (!e) files.discard(h);
    EXPECT_EQ(errorNumberOf(e), c.number) << c.what << ": " << e.reason;
    EXPECT_FALSE(e.reason.empty()) << c.what;
  }
  // The refusal has to come before any truncation, so the old byte must still be there.
  EXPECT_EQ(bytesOf("LOCKED"), "x");
}

TEST_F(Win32FileSystemTest, AFileOnADriveThatDoesNotExistIsNotFound) {
  DWORD drives = GetLogicalDrives();
  // Bit 0 of the drive mask is A and bit 25 is Z. The search goes down from Z to the first clear
  // bit: with Z and Y in use it stops at X. It also stops at D without having looked at that bit,
  // which is why the assertion follows.
  char letter = 'Z';
  while (letter > 'D' && (drives & (1u << (letter - 'A'))) != 0) --letter;
  ASSERT_EQ(drives & (1u << (letter - 'A')), 0u) << "every drive letter is in use";
  std::string path = std::string(1, letter) + ":\\DOOR\\JUMPKING.CFG";
  FileHandle h = -1;
  EXPECT_EQ(errorNumberOf(files.open(path, OpenMode::kRead, h)), 53) << path;
  // Without a backslash after the colon the name is relative to that drive's current directory;
  // the answer is the same.
  EXPECT_EQ(errorNumberOf(files.open(std::string(1, letter) + ":JUMPKING.CFG", OpenMode::kRead, h)),
            53);
  // Reading and writing differ here: on a drive that is not there, reading finds no file, 53,
  // while writing has no directory to create one in, 76.
  EXPECT_EQ(errorNumberOf(files.open(path, OpenMode::kWrite, h)), 76) << path;
}

TEST_F(Win32FileSystemTest, WindowsErrorCodesMapOntoOneTable) {
  // Several Windows codes share one DOS number: both disk-full codes give 61, write protection and
  // a sharing violation give 70, and both "exists" codes give 58.
  const std::pair<DWORD, int> table[] = {
      {ERROR_FILE_NOT_FOUND, 53},   {ERROR_PATH_NOT_FOUND, 76},
      {ERROR_ACCESS_DENIED, 75},    {ERROR_WRITE_PROTECT, 70},
      {ERROR_NOT_READY, 71},        {ERROR_DISK_FULL, 61},
      {ERROR_HANDLE_DISK_FULL, 61}, {ERROR_TOO_MANY_OPEN_FILES, 67},
      {ERROR_GEN_FAILURE, 57},      {ERROR_SHARING_VIOLATION, 70},
      {ERROR_ALREADY_EXISTS, 58},   {ERROR_FILE_EXISTS, 58},
      {ERROR_INVALID_NAME, 64},     {ERROR_CRC, 72},
      {ERROR_NOT_SUPPORTED, 51},
  };
  for (auto [code, number] : table) EXPECT_EQ(errorNumberOf(hostErrorFrom(code)), number) << code;
}

TEST_F(Win32FileSystemTest, ReplacementTakesThePlaceOfTheOldFileOnlyWhenClosed) {
  make("jumpking.ndx", "old index\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, h));
  EXPECT_FALSE(files.write(h, "new index\r\n"));
  // While the replacement is being written, the target can still be opened and shows its old bytes
  // in full.
  EXPECT_EQ(bytesOf("jumpking.ndx"), "old index\r\n");
  EXPECT_FALSE(files.close(h));
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "new index\r\n");
  // The door's file keeps its spelling, and nothing is left beside it.
  EXPECT_EQ(namesIn(), std::set<std::string>{"jumpking.ndx"});
}

TEST_F(Win32FileSystemTest, ADiscardedReplacementLeavesTheOldFileWhole) {
  make("JUMPKING.NDX", "old index\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, h));
  EXPECT_FALSE(files.write(h, "half"));
  // Discard is the way out for a file that was not finished: the half-written bytes go with their
  // temporary file and the target is never touched.
  files.discard(h);
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "old index\r\n");
  EXPECT_EQ(namesIn(), std::set<std::string>{"JUMPKING.NDX"});
}

TEST_F(Win32FileSystemTest, ReplacementIsANewUniqueFileAndLeftoversOfAKilledRunGo) {
  make(".JUMPKING.NDX.new", "left by a killed run");
  // Leftovers are recognized without regard to case and even when hidden; a search that skips
  // hidden files would leave this one behind.
  make(".jumpking.ndx.NEW-A1B2C3", "left by another", FILE_ATTRIBUTE_HIDDEN);
  CreateDirectoryW(L".JUMPKING.NDX.new-DIR123", nullptr);  // not a file: kept
  make(".JUMPKING.NDX.new-TOOLONG", "not a replacement's name");
  make(".JUMPKING.NDX.newer", "nor this");
  make(".BLT5.new-ABCDEF", "another file's");
  make("JUMPKING.NDX", "old index\r\n");
  // What is kept marks the edges of the pattern: DIR123 has the right six characters but is a
  // directory, TOOLONG has seven, "newer" has no hyphen, and ABCDEF fits but belongs to BLT5. A
  // bare ".new" is a leftover as well.
  const std::set<std::string> kept = {".JUMPKING.NDX.new-DIR123", ".JUMPKING.NDX.new-TOOLONG",
                                      ".JUMPKING.NDX.newer", ".BLT5.new-ABCDEF"};

  FileHandle first = -1;
  FileHandle second = -1;
  ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, first));
  // This second open also clears leftovers, and it must not take the first one's file, which looks
  // just like a leftover but is still being written.
  ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, second));
  std::set<std::string> writing;
  for (const std::string& name : namesIn())
    if (!kept.count(name) && name != "JUMPKING.NDX") writing.insert(name);
  // Two at once, each under a name of its own: ".JUMPKING.NDX.new-" and six.
  ASSERT_EQ(writing.size(), 2u);
  for (const std::string& name : writing) {
    EXPECT_EQ(name.rfind(".JUMPKING.NDX.new-", 0), 0u) << name;
    // The fixed part has 18 characters, so the whole name has 24.
    EXPECT_EQ(name.size(), std::string(".JUMPKING.NDX.new-").size() + 6) << name;
  }
  // Dropping the second one removes its file alone; the first can still be written, closed and put
  // in place.
  files.discard(second);
  EXPECT_FALSE(files.write(first, "1\r\n"));
  EXPECT_FALSE(files.close(first));
  std::set<std::string> after = kept;
  after.insert("JUMPKING.NDX");
  EXPECT_EQ(namesIn(), after);
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "1\r\n");
}

TEST_F(Win32FileSystemTest, ReplacementKeepsTheOldFilesAttributes) {
  // Each value is 0 or the hidden bit itself, so the masked attributes can be compared with it
  // directly below.
  for (DWORD attributes : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
    make("JUMPKING.NDX", "old", attributes);
    FileHandle h = -1;
    ASSERT_FALSE(files.open("JUMPKING.NDX", OpenMode::kReplace, h));
    EXPECT_FALSE(files.write(h, "new"));
    EXPECT_FALSE(files.close(h));
    EXPECT_EQ(bytesOf("JUMPKING.NDX"), "new");
    DWORD now = GetFileAttributesW(L"JUMPKING.NDX");
    EXPECT_EQ(now & FILE_ATTRIBUTE_HIDDEN, attributes) << now;
    // The file is removed so that the next pass starts with a new one and inherits no attributes
    // from this pass.
    SetFileAttributesW(L"JUMPKING.NDX", FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(L"JUMPKING.NDX");
  }
}

TEST_F(Win32FileSystemTest, AReadOnlyOrDirectoryTargetRefusesReplacementAndNothingIsCreated) {
  make("JUMPKING.NDX", "kept", FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(L"INDEXDIR", nullptr);
  FileHandle h = -1;
  EXPECT_EQ(errorNumberOf(files.open("jumpking.ndx", OpenMode::kReplace, h)), 75);
  EXPECT_EQ(errorNumberOf(files.open("INDEXDIR", OpenMode::kReplace, h)), 75);
  EXPECT_EQ(errorNumberOf(files.open("NODIR\\JUMPKING.NDX", OpenMode::kReplace, h)), 76);
  EXPECT_EQ(errorNumberOf(files.open("", OpenMode::kReplace, h)), 64);
  // The refusals come at open, not at close, and the listing shows that no temporary file was made
  // on the way.
  EXPECT_EQ(namesIn(), (std::set<std::string>{"INDEXDIR", "JUMPKING.NDX"}));
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "kept");
}

TEST_F(Win32FileSystemTest, DeletionFindsOnlyOrdinaryFiles) {
  CreateDirectoryW(L"JUMPKING.004", nullptr);
  make("jumpking.001", "ordinary");
  make("JUMPKING.002", "hidden", FILE_ATTRIBUTE_HIDDEN);
  make("JUMPKING.003", "system", FILE_ATTRIBUTE_SYSTEM);
  make("JUMPKING.005", "read-only", FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* name;
    int number;
  };
  const Case cases[] = {
      {"JUMPKING.001", 0},                                // found in any case, and deleted
      {"JUMPKING.002", 53},                               // hidden: not found by the search
      {"JUMPKING.003", 53},                               // system: not found either
      {"JUMPKING.004", 53},                               // a directory is not a file
      {"JUMPKING.005", 75},                               // found, but refused
      {"JUMPKING.006", 53},                               // not there at all
      {"NODIR\\JUMPKING.001", 76}, {"JUMPKING.00?", 64},  // one name, never a pattern
  };
  // The empty identity asks for no comparison with an earlier reading; the name and the attributes
  // alone decide, as the first case shows by being deleted.
  for (const Case& c : cases)
    EXPECT_EQ(errorNumberOf(files.deleteFile(c.name, {})), c.number) << c.name;
  EXPECT_EQ(namesIn(), (std::set<std::string>{"JUMPKING.002", "JUMPKING.003", "JUMPKING.004",
                                              "JUMPKING.005"}));
}

TEST_F(Win32FileSystemTest, DeletionWorksInAnotherDirectoryAndOnADrive) {
  CreateDirectoryW(L"OLD", nullptr);
  make("OLD\\game.007", "x");
  EXPECT_FALSE(files.deleteFile("old/GAME.007", {}));
  EXPECT_TRUE(namesIn("OLD").empty());
  make("game.008", "x");
  // SetUp made root_ the current directory, so its drive letter with no backslash after it leads
  // back to the same place.
  std::string drive = narrow(root_.substr(0, 2));  // "C:", relative to the current directory
  EXPECT_FALSE(files.deleteFile(drive + "GAME.008", {}));
  EXPECT_TRUE(namesIn().count("OLD") == 1 && namesIn().size() == 1);
}

TEST_F(Win32FileSystemTest, RenameNeverReplacesAnExistingFile) {
  make("JUMPKING.004", "game four");
  make("jumpking.002", "taken since the scan");
  // The two spellings of the taken name differ in case, so the clash has to be noticed without
  // regard to case. Both files keep their bytes.
  EXPECT_EQ(errorNumberOf(files.renameFile("JUMPKING.004", "JUMPKING.002")), 58);
  EXPECT_EQ(bytesOf("JUMPKING.004"), "game four");
  EXPECT_EQ(bytesOf("JUMPKING.002"), "taken since the scan");

  EXPECT_EQ(errorNumberOf(files.renameFile("JUMPKING.009", "JUMPKING.001")), 53);
  EXPECT_EQ(errorNumberOf(files.renameFile("", "JUMPKING.001")), 64);

  // Hidden files are renamed like any other; the new name is spelt as given.
  make("jumpking.007", "hidden game", FILE_ATTRIBUTE_HIDDEN);
  // The source is found in another case than it has on disk, and the result takes the new spelling
  // exactly.
  EXPECT_FALSE(files.renameFile("JUMPKING.007", "JUMPKING.003"));
  EXPECT_EQ(namesIn(), (std::set<std::string>{"JUMPKING.003", "JUMPKING.004", "jumpking.002"}));
  EXPECT_EQ(bytesOf("JUMPKING.003"), "hidden game");
}

TEST_F(Win32FileSystemTest, OneRunAtATimeHoldsTheDoorDirectory) {
  {
    Win32FileSystem first;
    Win32FileSystem second;
    EXPECT_FALSE(first.lockDirectory());
    // The lock excludes a second object even within one process, so a test can stand in for two
    // runs.
    HostError e = second.lockDirectory();
    EXPECT_EQ(errorNumberOf(e), 70);
    EXPECT_EQ(e.reason, "another jksysop run holds the door directory");
    // Another directory is another door.
    CreateDirectoryW(L"OTHER", nullptr);
    SetCurrentDirectoryW(L"OTHER");
    // A refused lock leaves the object usable: the same one then takes the lock of another
    // directory.
    EXPECT_FALSE(second.lockDirectory());
    SetCurrentDirectoryW(L"..");
  }
  // Gone with the runs that held it, and free again.
  EXPECT_EQ(namesIn(), std::set<std::string>{"OTHER"});
  EXPECT_TRUE(namesIn("OTHER").empty());
  // The first two objects were destroyed at the end of the block, which released their locks;
  // third could not succeed otherwise.
  Win32FileSystem third;
  EXPECT_FALSE(third.lockDirectory());
  Win32FileSystem fourth;
  EXPECT_EQ(errorNumberOf(fourth.lockDirectory()), 70);
}

// The identity of a file as read through the seam.
FileIdentity identityOf(Win32FileSystem& files, const std::string& name) {
  FileIdentity identity;
  FileHandle h = -1;
  // A file that does not open gives back the default identity, whose known flag the callers
  // assert.
  if (files.open(name, OpenMode::kRead, h)) return identity;
  EXPECT_FALSE(files.identify(h, identity));
  files.discard(h);
  return identity;
}

TEST_F(Win32FileSystemTest, AnOpenFileIsIdentifiedBySizeTimeNamesAndIndex) {
  // Taken before the file is made, so that it is a true lower bound for the file's time in whole
  // seconds.
  const auto before = static_cast<std::int64_t>(std::time(nullptr));
  make("JUMPKING.001", "twelve bytes");
  make("JUMPKING.002", "twelve bytes");
  // The second name adds to the link count, which makes it 2, and lets one file be reached by two
  // names below.
  ASSERT_TRUE(CreateHardLinkW(L"SECOND.001", L"JUMPKING.001", nullptr));
  FileIdentity one = identityOf(files, "JUMPKING.001");
  ASSERT_TRUE(one.known);
  EXPECT_EQ(one.size, 12u);
  EXPECT_EQ(one.links, 2u);
  HANDLE h =
      CreateFileW(L"JUMPKING.001", FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME written{};
  GetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
  // A FILETIME is two 32-bit halves; the high one is shifted up by 32 bits and joined with the low
  // one to give the value that modified holds.
  EXPECT_EQ(static_cast<std::uint64_t>(one.modified),
            (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
  EXPECT_GE(one.modifiedSeconds, before);  // the same time, in the Clock's seconds
  EXPECT_LE(one.modifiedSeconds, static_cast<std::int64_t>(std::time(nullptr)));
  EXPECT_TRUE(one.unchanged(identityOf(files, "jumpking.001")));
  EXPECT_TRUE(one.unchanged(identityOf(files, "SECOND.001")));
  // Equal size and equal bytes do not make two files the same one.
  EXPECT_FALSE(one.sameFile(identityOf(files, "JUMPKING.002")));
  FileIdentity none;
  // Handles are given out from 3 upwards, and 99 has not been reached, so it names no open file.
  EXPECT_EQ(errorNumberOf(files.identify(99, none)), 51);
  EXPECT_FALSE(none.known);
}

TEST_F(Win32FileSystemTest, DeletionLeavesAFileThatChangedSinceTheScanRead) {
  // Sets a file's last write time some seconds on.
  auto touch = [](const wchar_t* name) {
    // Opening for attributes alone is enough to set a time, so the size and the bytes stay as they
    // were.
    HANDLE h = CreateFileW(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    FILETIME written{};
    GetFileTime(h, nullptr, nullptr, &written);
    // The sum is done on the joined 64-bit value, so that a carry out of the low half reaches the
    // high one.
    ULARGE_INTEGER t{{written.dwLowDateTime, written.dwHighDateTime}};
    // FILETIME counts in units of 100 nanoseconds, so 50,000,000 of them are 5 seconds.
    t.QuadPart += 50'000'000;
    written = {t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
  };
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    int number;
    bool left;  // JUMPKING.002 is still there
  };
  const Case cases[] = {
      {"unchanged", [] {}, 0, false},
      {"written to, longer", [] { make("JUMPKING.002", "a longer game file"); }, 53, true},
      {"written to, same size", [&] { touch(L"JUMPKING.002"); }, 53, true},
      {"another file under the name",
       [] {
         // The new file has the same name, size and bytes as the one that was read, so these
         // cannot tell them apart; what differs is which file it is and when it was written.
         DeleteFileW(L"JUMPKING.002");
         make("JUMPKING.002", "game");
       },
       53, true},
      {"gone", [] { DeleteFileW(L"JUMPKING.002"); }, 53, false},
      {"made read-only", [] { SetFileAttributesW(L"JUMPKING.002", FILE_ATTRIBUTE_READONLY); }, 75,
       true},
      {"hidden", [] { SetFileAttributesW(L"JUMPKING.002", FILE_ATTRIBUTE_HIDDEN); }, 53, true},
  };
  for (const Case& c : cases) {
    make("JUMPKING.002", "game");
    // The identity is taken first, then the change happens, then the deletion is tried with the
    // old identity, which is the order of a scan overtaken by someone else.
    FileIdentity read = identityOf(files, "JUMPKING.002");
    ASSERT_TRUE(read.known);
    c.meanwhile();
    HostError e = files.deleteFile("jumpking.002", read);
    EXPECT_EQ(errorNumberOf(e), c.number) << c.what << ": " << e.reason;
    EXPECT_EQ(namesIn().count("JUMPKING.002") == 1, c.left) << c.what;
    // Clears the read-only and hidden attributes some cases set, so that the deletion works and
    // the next pass can create the file again. Where the file is already gone, both calls fail and
    // change nothing.
    SetFileAttributesW(L"JUMPKING.002", FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(L"JUMPKING.002");
  }
}

TEST_F(Win32FileSystemTest, EveryWayToADoorFileLeadsToTheSamePlace) {
  CreateDirectoryW(L"door", nullptr);
  make("JUMPKING.002", "not the door's");  // same name, another directory
  make("door\\JUMPKING.002", "the door's game");
  ASSERT_TRUE(CreateHardLinkW(L"door\\ALSO.002", L"door\\JUMPKING.002", nullptr));
  // Symbolic links need a privilege on Windows, and wine 8 says it made one
  // when it made nothing: the link cases run only where the links are there.
  CreateSymbolicLinkW(L"alias", (root_ + L"\\door").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
  CreateSymbolicLinkW(L"door\\POINTER", L"JUMPKING.002", 0);
  // The links are looked for on disk instead of trusting the return values of the calls that make
  // them.
  bool links = GetFileAttributesW(L"alias") != INVALID_FILE_ATTRIBUTES &&
               GetFileAttributesW(L"door\\POINTER") != INVALID_FILE_ATTRIBUTES;
  SetCurrentDirectoryW(L"door");
  // The place of the plain name, taken from inside the directory, is the reference that every
  // other path is compared with.
  PathPlace door;
  ASSERT_FALSE(files.locatePath("JUMPKING.002", door));
  ASSERT_TRUE(door.directory.known && door.exists && door.file.known);
  EXPECT_EQ(door.name, "JUMPKING.002");
  EXPECT_EQ(door.directoryName, narrow(root_) + "\\door");

  std::string absolute = narrow(root_) + "\\door\\JUMPKING.002";
  // The drive's two characters are cut from the absolute path and put back with two steps up in
  // front: "C:\Temp\door\X" becomes "C:\..\..\Temp\door\X".
  std::string fromRoot = "C:\\..\\.." + absolute.substr(2);  // C:\.. stays at C:\ .
  struct Case {
    std::string path;
    std::string name;  // as the directory has it
    bool sameFile;
  };
  std::vector<Case> cases = {
      {"JUMPKING.002", "JUMPKING.002", true},
      {"jumpking.002", "JUMPKING.002", true},
      {".\\JUMPKING.002", "JUMPKING.002", true},
      {"./Jumpking.002", "JUMPKING.002", true},
      {"..\\door\\JUMPKING.002", "JUMPKING.002", true},
      {"..\\DOOR\\..\\door\\.\\jumpking.002", "JUMPKING.002", true},
      {"JUMPKING.002.", "JUMPKING.002", true},  // Windows drops trailing dots
      {absolute, "JUMPKING.002", true},
      {fromRoot, "JUMPKING.002", true},
      {"ALSO.002", "ALSO.002", true},           // a hard link: another name, the same file
      {"jumpking.ndx", "jumpking.ndx", false},  // nothing there: spelt as given
  };
  if (links) {
    cases.push_back({"..\\alias\\JUMPKING.002", "JUMPKING.002", true});
    cases.push_back({"POINTER", "JUMPKING.002", true});  // the link leads to the door's file
  }
  for (const Case& c : cases) {
    PathPlace place;
    HostError e = files.locatePath(c.path, place);
    ASSERT_FALSE(e) << c.path << ": " << e.reason;
    EXPECT_TRUE(place.directory.sameFile(door.directory)) << c.path;
    EXPECT_EQ(place.name, c.name) << c.path;
    // One flag serves for both checks, because the single case with a different file is the name
    // where nothing exists.
    EXPECT_EQ(place.exists, c.sameFile) << c.path;
    EXPECT_EQ(place.file.sameFile(door.file), c.sameFile) << c.path;
  }
  if (!links) std::printf("note: no symbolic links here, link cases left out\n");

  PathPlace other;
  ASSERT_FALSE(files.locatePath("..\\JUMPKING.002", other));
  // An equal name is not enough for an equal place: the directory and the file both differ from
  // the door's.
  EXPECT_FALSE(other.directory.sameFile(door.directory));
  EXPECT_EQ(other.name, "JUMPKING.002");
  EXPECT_TRUE(other.exists);
  EXPECT_FALSE(other.file.sameFile(door.file));

  // A device is in no directory; a directory that is not there is 76.
  PathPlace device;
  ASSERT_FALSE(files.locatePath("NUL", device));
  EXPECT_FALSE(device.directory.known);
  EXPECT_FALSE(device.exists);
  const std::pair<std::string, int> failures[] = {
      {"NODIR\\BLT5", 76}, {"JUMPKING.002\\BLT5", 76}, {"", 64}, {"BLT*", 64}};
  for (const auto& [path, number] : failures) {
    PathPlace place;
    EXPECT_EQ(errorNumberOf(files.locatePath(path, place)), number) << path;
  }
  SetCurrentDirectoryW(root_.c_str());
}

// A Game file that is a symbolic link is read through it; it is deleted,
// archived and renamed as the link itself, the file behind it untouched.
TEST_F(Win32FileSystemTest, AGameFileThatIsALinkGoesAsTheLinkItself) {
  CreateDirectoryW(L"games", nullptr);
  CreateDirectoryW(L"archive", nullptr);
  make("games\\ONE", "game one");
  make("games\\TWO", "game two");
  make("games\\THREE", "game three");
  make("games\\FOUR", "game four", FILE_ATTRIBUTE_READONLY);
  CreateSymbolicLinkW(L"JUMPKING.004", L"games\\FOUR", 0);
  CreateSymbolicLinkW(L"JUMPKING.001", L"games\\ONE", 0);
  CreateSymbolicLinkW(L"JUMPKING.002", L"games\\TWO", 0);
  CreateSymbolicLinkW(L"JUMPKING.003", L"games\\THREE", 0);
  // A missing name reports INVALID_FILE_ATTRIBUTES, which has all bits set and would pass for a
  // link by the bit test alone, so it is checked for separately.
  for (const wchar_t* name : {L"JUMPKING.001", L"JUMPKING.002", L"JUMPKING.003"})
    if ((GetFileAttributesW(name) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "no symbolic links here";
  // Opening follows the link, so this identity is that of the file behind it, and the calls below
  // must accept it for the link's own name.
  auto scanned = [&](const std::string& name) {
    FileHandle h = -1;
    FileIdentity identity;
    EXPECT_FALSE(files.open(name, OpenMode::kRead, h)) << name;
    EXPECT_FALSE(files.identify(h, identity)) << name;
    EXPECT_FALSE(files.close(h)) << name;
    return identity;
  };
  FileIdentity one = scanned("JUMPKING.001");
  FileIdentity two = scanned("JUMPKING.002");
  // The bytes behind a link, in a file of its own, do not stand for the link.
  make("archive\\1-JUMPKING.002", "game two");
  // Starts as a value that cannot be a result, so that an empty string afterwards shows findCopy
  // set it.
  std::string copy = "?";
  // The callback accepts any candidate, so finding no copy cannot be put down to a comparison of
  // contents.
  EXPECT_FALSE(files.findCopy(
      "JUMPKING.002", two, "archive", [](const std::string&) { return true; }, copy));
  EXPECT_EQ(copy, "");
  // The deletion has to come first: it frees the name JUMPKING.001 for the rename two steps on,
  // which would be refused with 58 if the name were still taken.
  EXPECT_FALSE(files.deleteFile("JUMPKING.001", one));
  EXPECT_FALSE(files.moveFile("JUMPKING.002", two, "archive\\NIGHT-JUMPKING.002"));
  EXPECT_FALSE(files.renameFile("JUMPKING.003", "JUMPKING.001"));
  // Read-only as the door sees it through the link: kept, as a plain one is.
  EXPECT_EQ(errorNumberOf(files.deleteFile("JUMPKING.004", scanned("JUMPKING.004"))), 75);
  std::set<std::string> names = namesIn();
  // Each count is 0 or 1, so a sum of 2 means both names are there and a sum of 0 means neither
  // is.
  EXPECT_EQ(names.count("JUMPKING.001") + names.count("JUMPKING.004"), 2u);
  EXPECT_EQ(names.count("JUMPKING.002") + names.count("JUMPKING.003"), 0u);
  EXPECT_NE(GetFileAttributesW(L"JUMPKING.001") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_NE(GetFileAttributesW(L"archive\\NIGHT-JUMPKING.002") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(bytesOf("games\\ONE"), "game one");
  EXPECT_EQ(bytesOf("games\\TWO"), "game two");
  // The renamed link still leads to the third game, which shows that the link moved and not the
  // one that was deleted.
  EXPECT_EQ(bytesOf("JUMPKING.001"), "game three");
}

TEST_F(Win32FileSystemTest, AboveTheRootOfADriveIsTheRoot) {
  std::string here = narrow(root_);  // "C:\..."
  ASSERT_EQ(here.substr(1, 2), ":\\");
  // For "C:\Temp\jk" this gives "C:\..\..\..\Temp\jk\BLT5"; the steps up have no effect at the
  // root, so the file lands in the current directory.
  std::string path = here.substr(0, 2) + "\\..\\..\\.." + here.substr(2) + "\\BLT5";
  EXPECT_FALSE(writeWhole(path, "at the root, not above it"));
  EXPECT_EQ(bytesOf("BLT5"), "at the root, not above it");
}

TEST_F(Win32FileSystemTest, NoOpenWaitsOnAPipeAndOnlyWritingTakesADevice) {
  // Pipe instances a client may connect to at once; one for each open tried.
  std::wstring pipe = L"\\\\.\\pipe\\jksysop-test-" + std::to_wstring(GetCurrentProcessId());
  std::vector<HANDLE> instances;
  // There is one instance for each of the four opens below, so a refusal cannot be blamed on an
  // earlier open having used up the pipe.
  for (int i = 0; i < 4; ++i)
    instances.push_back(CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 512,
                                         512, 0, nullptr));
  ASSERT_NE(instances.front(), INVALID_HANDLE_VALUE);
  std::string pipePath = narrow(pipe);
  FileHandle h = -1;
  EXPECT_EQ(errorNumberOf(files.open(pipePath, OpenMode::kRead, h)), 75);
  EXPECT_EQ(errorNumberOf(files.open(pipePath, OpenMode::kWrite, h)), 75);
  EXPECT_EQ(errorNumberOf(files.open(pipePath, OpenMode::kAppend, h)), 75);
  EXPECT_EQ(errorNumberOf(files.open(pipePath, OpenMode::kReplace, h)), 75);
  for (HANDLE instance : instances) CloseHandle(instance);

  // NUL takes a bulletin, as DOS's did; it is nothing to read.
  EXPECT_EQ(errorNumberOf(files.open("NUL", OpenMode::kRead, h)), 75);
  EXPECT_FALSE(writeWhole("NUL", "scoreboard"));
  ASSERT_FALSE(files.open("nul", OpenMode::kAppend, h));
  EXPECT_FALSE(files.write(h, "hall of fame"));
  EXPECT_FALSE(files.close(h));
  // Writing to NUL in either case of its name must not leave an ordinary file of that name in the
  // directory.
  EXPECT_TRUE(namesIn().empty());
}

TEST_F(Win32FileSystemTest, ChangingToTheDoorsDirectory) {
  // Byte 81 hex is the u with two dots in code page 437, which is U+00FC; the wide comparison
  // below shows that the name was converted and not passed on byte for byte.
  std::string name = "door \x81";  // code page 437, as every path
  ASSERT_TRUE(CreateDirectoryW(widen(name).c_str(), nullptr));
  make("FILE", "x");
  EXPECT_FALSE(files.changeDirectory(narrow(root_) + "\\" + name));
  wchar_t now[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(std::wstring(now), root_ + L"\\door \u00FC");
  // The current directory is now the new one, so "..\FILE" is the plain file made above: it exists
  // but is no directory. An empty name is 76 here, although it is 64 when opening a file.
  for (const std::string& missing : {std::string("NODIR"), std::string("..\\FILE"), std::string()})
    EXPECT_EQ(errorNumberOf(files.changeDirectory(missing)), 76) << missing;
  // A change that fails leaves the current directory where it was.
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(std::wstring(now), root_ + L"\\door \u00FC");
}

TEST(Win32SpeakerTest, BeepsOnlyAtAConsoleAndOutlivesItsTone) {
  // Built with false, the speaker stays silent, and sounded reports that no tone was made.
  Win32Speaker quiet(false);
  quiet.beep();
  EXPECT_FALSE(quiet.sounded());
  // Two tones, one after the other; the speaker waits for the last as it goes.
  Win32Speaker speaker(true);
  speaker.beep();
  speaker.beep();
  EXPECT_TRUE(speaker.sounded());
}

}  // namespace
}  // namespace jk
