#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_text.h"

namespace jk {
namespace {

// A fresh directory under the temporary directory, made current for the test
// (the program works in the door's directory) and removed afterwards, whatever
// attributes the test left on its files.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t unique[MAX_PATH];
    GetTempFileNameW(temp, L"jk", 0, unique);
    DeleteFileW(unique);
    root_ = unique;
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    GetCurrentDirectoryW(MAX_PATH, temp);
    previous_ = temp;
    SetCurrentDirectoryW(root_.c_str());
  }

  void TearDown() override {
    SetCurrentDirectoryW(previous_.c_str());
    removeTree(root_);
  }

  static void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = dir + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeTree(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
  }

  // Makes a file with these bytes and attributes, beside the program's files.
  static void make(const std::string& name, const std::string& bytes, DWORD attributes = 0) {
    HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (attributes != 0) SetFileAttributesW(widen(name).c_str(), attributes);
  }

  // The bytes of a file, or "<missing>".
  static std::string bytesOf(const std::string& name) {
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

  std::string readAll(const std::string& path) {
    FileHandle h = -1;
    HostError e = files.openForReading(path, h);
    if (e) return "<" + std::to_string(e.number) + ">";
    std::string bytes;
    char buffer[7];  // several reads even for small files
    for (;;) {
      std::size_t got = 0;
      EXPECT_FALSE(files.read(h, buffer, sizeof buffer, got));
      if (got == 0) break;
      bytes.append(buffer, got);
    }
    EXPECT_FALSE(files.close(h));
    return bytes;
  }

  HostError writeWhole(const std::string& path, const std::string& bytes) {
    FileHandle h = -1;
    if (HostError e = files.openForWriting(path, h)) return e;
    if (HostError e = files.write(h, bytes)) return e;
    return files.close(h);
  }

  Win32FileSystem files;
  std::wstring root_;
  std::wstring previous_;
};

TEST_F(Win32FileSystemTest, ReadsBackEveryByteWrittenWithNothingTranslated) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\r\n\x1A\n";
  EXPECT_FALSE(writeWhole("BULLETIN", bytes));
  EXPECT_EQ(bytesOf("BULLETIN"), bytes);
  EXPECT_EQ(readAll("BULLETIN"), bytes);
}

TEST_F(Win32FileSystemTest, NamesIgnoreCaseAndBothSlashesSeparateDirectories) {
  CreateDirectoryW(L"Bull", nullptr);
  make("jumpking.cfg", "config");
  make("Bull\\blt5", "plain");
  EXPECT_EQ(readAll("JUMPKING.CFG"), "config");
  EXPECT_EQ(readAll("BULL\\BLT5"), "plain");
  EXPECT_EQ(readAll("bull/BLT5"), "plain");
}

TEST_F(Win32FileSystemTest, WritingTruncatesAndKeepsTheExistingSpelling) {
  make("blt5", "an old and longer bulletin");
  EXPECT_FALSE(writeWhole("BLT5", "new"));
  EXPECT_EQ(namesIn(), std::set<std::string>{"blt5"});
  EXPECT_EQ(bytesOf("blt5"), "new");
}

TEST_F(Win32FileSystemTest, AppendingWritesAtTheEndOfAnExistingFile) {
  make("BLT5", "report\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.openForAppending("blt5", h));
  EXPECT_FALSE(files.write(h, "fame\r\n"));
  EXPECT_FALSE(files.close(h));
  EXPECT_EQ(bytesOf("BLT5"), "report\r\nfame\r\n");
  EXPECT_EQ(files.openForAppending("NOSUCH", h).number, 53);
  make("LOCKED", "x", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(files.openForAppending("LOCKED", h).number, 75);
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
    HostError e = c.mode == 'r' ? files.openForReading(c.path, h) : files.openForWriting(c.path, h);
    if (!e) files.discard(h);
    EXPECT_EQ(e.number, c.number) << c.what << ": " << e.reason;
    EXPECT_FALSE(e.reason.empty()) << c.what;
  }
  EXPECT_EQ(bytesOf("LOCKED"), "x");
}

TEST_F(Win32FileSystemTest, AFileOnADriveThatDoesNotExistIsNotFound) {
  DWORD drives = GetLogicalDrives();
  char letter = 'Z';
  while (letter > 'D' && (drives & (1u << (letter - 'A'))) != 0) --letter;
  ASSERT_EQ(drives & (1u << (letter - 'A')), 0u) << "every drive letter is in use";
  std::string path = std::string(1, letter) + ":\\DOOR\\JUMPKING.CFG";
  FileHandle h = -1;
  EXPECT_EQ(files.openForReading(path, h).number, 53) << path;
  EXPECT_EQ(files.openForReading(std::string(1, letter) + ":JUMPKING.CFG", h).number, 53);
  EXPECT_EQ(files.openForWriting(path, h).number, 76) << path;
}

TEST_F(Win32FileSystemTest, WindowsErrorCodesMapOntoOneTable) {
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
  for (auto [code, number] : table) EXPECT_EQ(errorNumberOf(code), number) << code;
}

TEST_F(Win32FileSystemTest, ReplacementTakesThePlaceOfTheOldFileOnlyWhenClosed) {
  make("jumpking.ndx", "old index\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.openForReplacing("JUMPKING.NDX", h));
  EXPECT_FALSE(files.write(h, "new index\r\n"));
  EXPECT_EQ(bytesOf("jumpking.ndx"), "old index\r\n");
  EXPECT_FALSE(files.close(h));
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "new index\r\n");
  // The door's file keeps its spelling, and nothing is left beside it.
  EXPECT_EQ(namesIn(), std::set<std::string>{"jumpking.ndx"});
}

TEST_F(Win32FileSystemTest, ADiscardedReplacementLeavesTheOldFileWhole) {
  make("JUMPKING.NDX", "old index\r\n");
  FileHandle h = -1;
  ASSERT_FALSE(files.openForReplacing("JUMPKING.NDX", h));
  EXPECT_FALSE(files.write(h, "half"));
  files.discard(h);
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "old index\r\n");
  EXPECT_EQ(namesIn(), std::set<std::string>{"JUMPKING.NDX"});
}

TEST_F(Win32FileSystemTest, ReplacementMakesANewFileAndOverwritesAStaleTemporaryOne) {
  std::string temporary = narrow(Win32FileSystem::replacementPathOf(L"JUMPKING.NDX"));
  make(temporary, "left by a run that stopped dead");
  FileHandle h = -1;
  ASSERT_FALSE(files.openForReplacing("JUMPKING.NDX", h));
  EXPECT_FALSE(files.write(h, "1\r\n"));
  EXPECT_FALSE(files.close(h));
  EXPECT_EQ(namesIn(), std::set<std::string>{"JUMPKING.NDX"});
  EXPECT_EQ(bytesOf("JUMPKING.NDX"), "1\r\n");
}

TEST_F(Win32FileSystemTest, AReadOnlyOrDirectoryTargetRefusesReplacementAndNothingIsCreated) {
  make("JUMPKING.NDX", "kept", FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(L"INDEXDIR", nullptr);
  FileHandle h = -1;
  EXPECT_EQ(files.openForReplacing("jumpking.ndx", h).number, 75);
  EXPECT_EQ(files.openForReplacing("INDEXDIR", h).number, 75);
  EXPECT_EQ(files.openForReplacing("NODIR\\JUMPKING.NDX", h).number, 76);
  EXPECT_EQ(files.openForReplacing("", h).number, 64);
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
  for (const Case& c : cases) EXPECT_EQ(files.deleteFile(c.name, {}).number, c.number) << c.name;
  EXPECT_EQ(namesIn(), (std::set<std::string>{"JUMPKING.002", "JUMPKING.003", "JUMPKING.004",
                                              "JUMPKING.005"}));
}

TEST_F(Win32FileSystemTest, DeletionWorksInAnotherDirectoryAndOnADrive) {
  CreateDirectoryW(L"OLD", nullptr);
  make("OLD\\game.007", "x");
  EXPECT_FALSE(files.deleteFile("old/GAME.007", {}));
  EXPECT_TRUE(namesIn("OLD").empty());
  make("game.008", "x");
  std::string drive = narrow(root_.substr(0, 2));  // "C:", relative to the current directory
  EXPECT_FALSE(files.deleteFile(drive + "GAME.008", {}));
  EXPECT_TRUE(namesIn().count("OLD") == 1 && namesIn().size() == 1);
}

TEST_F(Win32FileSystemTest, RenameNeverReplacesAnExistingFile) {
  make("JUMPKING.004", "game four");
  make("jumpking.002", "taken since the scan");
  EXPECT_EQ(files.renameFile("JUMPKING.004", "JUMPKING.002").number, 58);
  EXPECT_EQ(bytesOf("JUMPKING.004"), "game four");
  EXPECT_EQ(bytesOf("JUMPKING.002"), "taken since the scan");

  EXPECT_EQ(files.renameFile("JUMPKING.009", "JUMPKING.001").number, 53);
  EXPECT_EQ(files.renameFile("", "JUMPKING.001").number, 64);

  // Hidden files are renamed like any other; the new name is spelt as given.
  make("jumpking.007", "hidden game", FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(files.renameFile("JUMPKING.007", "JUMPKING.003"));
  EXPECT_EQ(namesIn(), (std::set<std::string>{"JUMPKING.003", "JUMPKING.004", "jumpking.002"}));
  EXPECT_EQ(bytesOf("JUMPKING.003"), "hidden game");
}

}  // namespace
}  // namespace jk
