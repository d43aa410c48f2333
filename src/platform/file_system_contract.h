/*
 * Checks a file system by its effects: a test lays out files through its world, makes the calls,
 * then compares error numbers, contents and names with literals. readAll, writeAll and identityOf
 * wrap the sequence of open, transfer and close, so the tests can mostly work with paths instead
 * of handles. A FileIdentity taken through an open handle is later passed to deleteFile, moveFile
 * or findCopy, so it must be read before the step that changes the file. The tests run only once a
 * source file including this header instantiates the suite with its World types.
 */
#pragma once

// The rules every file system of the program keeps, as one typed test suite:
// it runs over the in-memory fake and over each host on a fresh directory, so
// the fake cannot drift from the hosts. Each world sets up files in its own
// way and hands the file system to test; paths are relative to the current
// directory, with '/' between directories. A world also plays another run
// of the program in the same directory (anotherRunHolds), which takes the
// directory's lock until it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "records/run_time_error_fixture.h"

namespace jk {

// The three ways of writing a whole file.
enum class WriteWay { Write, Append, Replace };

// World must be default-constructible, since the fixture holds one by value. GoogleTest builds a
// new fixture for each test, so no test sees another's world object.
template <class World>
class FileSystemContract : public ::testing::Test {
 protected:
  FileSystem& files() { return world.files(); }

  // The whole file as the file system reads it, or "error N".
  std::string readAll(const std::string& path) {
    FileHandle h = -1;
    if (HostError e = files().open(path, OpenMode::kRead, h))
      return "error " + std::to_string(errorNumberOf(e));
    std::string text;
    // Smaller than the test texts, so a file takes several reads: the 9 bytes of "game five" need
    // at least two, then one more that gets 0 and ends the loop.
    char buffer[5];
    for (;;) {
      std::size_t got = 0;
      if (HostError e = files().read(h, buffer, sizeof buffer, got)) {
        // A failed read still leaves the handle open; discard releases it without a second error
        // to report.
        files().discard(h);
        return "error " + std::to_string(errorNumberOf(e));
      }
      if (got == 0) break;
      text.append(buffer, got);
    }
    EXPECT_FALSE(files().close(h));
    return text;
  }

  // Writes a whole file by one of the three ways of writing; the error number.
  int writeAll(WriteWay way, const std::string& path, const std::string& bytes) {
    FileHandle h = -1;
    // Append needs an existing file, while Write creates a missing one, so the way chosen also
    // decides whether a missing name is 53.
    HostError e = way == WriteWay::Write    ? files().open(path, OpenMode::kWrite, h)
                  : way == WriteWay::Append ? files().open(path, OpenMode::kAppend, h)
                                            : files().open(path, OpenMode::kReplace, h);
    if (e) return errorNumberOf(e);
    if (HostError w = files().write(h, bytes)) {
      files().discard(h);
      return errorNumberOf(w);
    }
    // The result of close counts as the result of the write: for Replace, this is the step that
    // puts the new file in place. Success comes out as 0.
    return errorNumberOf(files().close(h));
  }

  // The identity of the file at path, and the name the file system gives
  // the file once open.
  FileIdentity identityOf(const std::string& path, std::string* nameOnDisk = nullptr) {
    FileHandle h = -1;
    FileIdentity identity;
    // A file that cannot be opened gives an identity with known false, which sameFile never
    // matches, and leaves nameOnDisk untouched. Callers that depend on the identity assert known
    // first.
    if (files().open(path, OpenMode::kRead, h)) return identity;
    EXPECT_FALSE(files().identify(h, identity));
    // The name has to be asked for while the handle is still open.
    if (nameOnDisk) *nameOnDisk = files().nameOf(h);
    EXPECT_FALSE(files().close(h));
    return identity;
  }

  World world;
};

// Type-parameterized, so the list of worlds is given where the suite is instantiated. In the tests
// the fixture is a dependent base class, which is why its members are reached through this->.
TYPED_TEST_SUITE_P(FileSystemContract);

TYPED_TEST_P(FileSystemContract, ReadsFindNamesWithoutRegardToCase) {
  this->world.makeDirectory("Bull");
  this->world.put("Bull/blt5.txt", "bulletin");
  this->world.put("jumpking.cfg", "config");
  EXPECT_EQ(this->readAll("JUMPKING.CFG"), "config");
  EXPECT_EQ(this->readAll("bull/BLT5.TXT"), "bulletin");
  EXPECT_EQ(this->readAll("BULL\\Blt5.Txt"), "bulletin");
}

TYPED_TEST_P(FileSystemContract, WhatIsMissingAnswers53OrForItsDirectory76) {
  EXPECT_EQ(this->readAll("JUMPKING.001"), "error 53");
  EXPECT_EQ(this->readAll("NOWHERE/JUMPKING.001"), "error 76");
  EXPECT_EQ(this->writeAll(WriteWay::Append, "BLT5", "x"), 53);
  EXPECT_EQ(this->writeAll(WriteWay::Write, "NOWHERE/BLT5", "x"), 76);
  // An empty identity has known false, so the delete goes by name alone and 53 can only mean that
  // the name was not found.
  EXPECT_EQ(errorNumberOf(this->files().deleteFile("JUMPKING.001", {})), 53);
  EXPECT_EQ(errorNumberOf(this->files().renameFile("JUMPKING.001", "JUMPKING.002")), 53);
  // The refused opens must not have created anything either.
  EXPECT_EQ(this->world.names(), "");
}

TYPED_TEST_P(FileSystemContract, WritingCreatesOrTruncatesAndKeepsTheSpellingOnDisk) {
  EXPECT_EQ(this->writeAll(WriteWay::Write, "BLT5.TXT", "first"), 0);
  EXPECT_EQ(this->world.contents("BLT5.TXT"), "first");
  this->world.put("blt5.ans", "old and long");
  // Truncation shows in the result: writing "new" over the start of "old and long" without it
  // would leave "new and long", and the append would then follow that.
  EXPECT_EQ(this->writeAll(WriteWay::Write, "BLT5.ANS", "new"), 0);
  EXPECT_EQ(this->writeAll(WriteWay::Append, "Blt5.Ans", "+more"), 0);
  EXPECT_EQ(this->world.contents("blt5.ans"), "new+more");
  EXPECT_EQ(this->world.names(), "BLT5.TXT blt5.ans");
}

TYPED_TEST_P(FileSystemContract, AReplacementTakesThePlaceOnlyWhenClosed) {
  this->world.put("JUMPKING.NDX", "old index");
  FileHandle h = -1;
  ASSERT_FALSE(this->files().open("jumpking.ndx", OpenMode::kReplace, h));
  ASSERT_FALSE(this->files().write(h, "new index"));
  // Looked at between write and close, when the new bytes may exist only beside the target.
  EXPECT_EQ(this->world.contents("JUMPKING.NDX"), "old index");
  ASSERT_FALSE(this->files().close(h));
  EXPECT_EQ(this->world.contents("JUMPKING.NDX"), "new index");

  ASSERT_FALSE(this->files().open("JUMPKING.NDX", OpenMode::kReplace, h));
  ASSERT_FALSE(this->files().write(h, "thrown away"));
  this->files().discard(h);
  EXPECT_EQ(this->world.contents("JUMPKING.NDX"), "new index");
  EXPECT_EQ(this->world.names(), "JUMPKING.NDX");  // no replacement left beside it
}

TYPED_TEST_P(FileSystemContract, ReadOnlyFilesAreNeitherRewrittenNorDeleted) {
  this->world.put("JUMPKING.NDX", "index");
  this->world.put("JUMPKING.004", "game");
  this->world.makeReadOnly("JUMPKING.NDX");
  this->world.makeReadOnly("JUMPKING.004");
  EXPECT_EQ(this->writeAll(WriteWay::Write, "JUMPKING.NDX", "x"), 75);
  EXPECT_EQ(this->writeAll(WriteWay::Append, "JUMPKING.NDX", "x"), 75);
  // On POSIX hosts, renaming over a file or unlinking it depends on the directory's permissions,
  // not the file's. The 75 for a replacement, and for the delete below, therefore needs a check of
  // the file itself.
  EXPECT_EQ(this->writeAll(WriteWay::Replace, "JUMPKING.NDX", "x"), 75);
  EXPECT_EQ(errorNumberOf(this->files().deleteFile("JUMPKING.004", {})), 75);
  EXPECT_EQ(this->world.contents("JUMPKING.NDX"), "index");
  EXPECT_EQ(this->readAll("JUMPKING.004"), "game");
}

TYPED_TEST_P(FileSystemContract, ADirectoryIsNeverTakenForAFile) {
  this->world.makeDirectory("JUMPKING.002");
  EXPECT_EQ(this->readAll("JUMPKING.002"), "error 75");
  EXPECT_EQ(this->writeAll(WriteWay::Write, "JUMPKING.002", "x"), 75);
  EXPECT_EQ(this->writeAll(WriteWay::Replace, "JUMPKING.002", "x"), 75);
  // Opening a directory is refused as the wrong kind of file (75), but a delete looks for ordinary
  // files only, so the same name counts as missing.
  EXPECT_EQ(errorNumberOf(this->files().deleteFile("JUMPKING.002", {})), 53);
}

TYPED_TEST_P(FileSystemContract, DeletionTakesOnlyTheFileThatWasRead) {
  this->world.put("JUMPKING.002", "finished game");
  this->world.put("JUMPKING.003", "another finished game");
  const FileIdentity read = this->identityOf("JUMPKING.002");
  ASSERT_TRUE(read.known);
  // Two separate opens under different spellings must give equal volume, file, size and
  // modification time.
  EXPECT_TRUE(read.unchanged(this->identityOf("jumpking.002")));
  EXPECT_FALSE(read.sameFile(this->identityOf("JUMPKING.003")));

  // The door wrote a new game under the number since it was read.
  const FileIdentity before = this->identityOf("JUMPKING.003");
  // The text goes from 21 bytes to 18, so unchanged is false by size alone, even if both writes
  // fall within one tick of the host's file time.
  ASSERT_EQ(this->writeAll(WriteWay::Write, "JUMPKING.003", "a new game, longer"), 0);
  EXPECT_EQ(errorNumberOf(this->files().deleteFile("JUMPKING.003", before)), 53);
  EXPECT_EQ(this->world.contents("JUMPKING.003"), "a new game, longer");

  EXPECT_FALSE(this->files().deleteFile("jumpking.002", read));
  EXPECT_FALSE(this->world.exists("JUMPKING.002"));
}

TYPED_TEST_P(FileSystemContract, RenamesNeverReplace) {
  this->world.put("JUMPKING.004", "game four");
  this->world.put("jumpking.002", "game two");
  // The new name is taken by jumpking.002, which differs only in case; a host that tells case
  // apart would not notice this by itself.
  EXPECT_EQ(errorNumberOf(this->files().renameFile("JUMPKING.004", "JUMPKING.002")), 58);
  EXPECT_FALSE(this->files().renameFile("jumpking.004", "JUMPKING.003"));
  EXPECT_EQ(this->world.contents("JUMPKING.003"), "game four");
  // Another spelling of the file's own name is no other file.
  EXPECT_FALSE(this->files().renameFile("JUMPKING.002", "JUMPKING.002"));
  EXPECT_EQ(this->readAll("JUMPKING.002"), "game two");
  EXPECT_FALSE(this->world.exists("JUMPKING.004"));
}

TYPED_TEST_P(FileSystemContract, APathIsLocatedInItsDirectoryWithTheNameOnDisk) {
  this->world.makeDirectory("BULL");
  this->world.put("JUMPKING.002", "game");
  PathPlace game, free, elsewhere;
  ASSERT_FALSE(this->files().locatePath("jumpking.002", game));
  EXPECT_TRUE(game.exists);
  EXPECT_EQ(game.name, "JUMPKING.002");
  EXPECT_TRUE(game.file.sameFile(this->identityOf("JUMPKING.002")));
  ASSERT_FALSE(this->files().locatePath("JUMPKING.005", free));
  EXPECT_FALSE(free.exists);
  EXPECT_EQ(free.name, "JUMPKING.005");
  // sameFile needs both sides known, so this also shows that the directory's identity is filled in
  // when the file does not exist.
  EXPECT_TRUE(free.directory.sameFile(game.directory));
  ASSERT_FALSE(this->files().locatePath("bull/JUMPKING.002", elsewhere));
  EXPECT_FALSE(elsewhere.exists);
  EXPECT_FALSE(elsewhere.directory.sameFile(game.directory));
  EXPECT_EQ(errorNumberOf(this->files().locatePath("NOWHERE/JUMPKING.002", elsewhere)), 76);
}

TYPED_TEST_P(FileSystemContract, ANamesSpellingsAreTheOnesItsDirectoryHolds) {
  this->world.makeDirectory("BULL");
  this->world.put("jumpking.004", "game");
  this->world.put("BULL/Blt5.txt", "bulletin");
  // A host that matches names itself answers nothing: it holds one at most.
  const std::vector<std::string> game = this->files().spellingsOf("JUMPKING.004");
  EXPECT_TRUE(game.empty() || game == std::vector<std::string>{"jumpking.004"});
  const std::vector<std::string> bulletin = this->files().spellingsOf("bull\\BLT5.TXT");
  EXPECT_TRUE(bulletin.empty() || bulletin == std::vector<std::string>{"Blt5.txt"});
  EXPECT_TRUE(this->files().spellingsOf("JUMPKING.005").empty());
  // spellingsOf has no error to return, so a missing directory looks the same as a name nobody
  // holds.
  EXPECT_TRUE(this->files().spellingsOf("NOWHERE/JUMPKING.004").empty());
  // So is the name of an open file, for the deletes and renames after it.
  std::string name = "?";
  ASSERT_TRUE(this->identityOf("JUMPKING.004", &name).known);
  EXPECT_TRUE(name.empty() || name == "jumpking.004") << name;
  ASSERT_TRUE(this->identityOf("Bull/blt5.TXT", &name).known);
  EXPECT_TRUE(name.empty() || name == "Blt5.txt") << name;
}

TYPED_TEST_P(FileSystemContract, TheDoorsDirectoryIsEnteredOnlyWhereThereIsOne) {
  this->world.makeDirectory("DOOR");
  this->world.put("JUMPKING.001", "game");
  EXPECT_EQ(errorNumberOf(this->files().changeDirectory("NOWHERE")), 76);
  EXPECT_EQ(errorNumberOf(this->files().changeDirectory("JUMPKING.001")), 76);
  EXPECT_EQ(errorNumberOf(this->files().changeDirectory("")), 76);
  // Comes last because later relative paths would start from DOOR.
  EXPECT_FALSE(this->files().changeDirectory("DOOR"));
}

TYPED_TEST_P(FileSystemContract, OneRunAtATimeHoldsTheDoorsDirectory) {
  this->world.anotherRunHolds(true);
  EXPECT_EQ(errorNumberOf(this->files().lockDirectory()), 70);
  this->world.anotherRunHolds(false);
  EXPECT_FALSE(this->files().lockDirectory());
}

TYPED_TEST_P(FileSystemContract, AMoveNeverReplacesAndOnlyAMissingFileIs53) {
  this->world.put("JUMPKING.005", "game five");
  const FileIdentity read = this->identityOf("JUMPKING.005");
  // A target that cannot be reached is the target's failure, never the file's.
  EXPECT_EQ(errorNumberOf(this->files().moveFile("JUMPKING.005", read, "ARC/G.005")), 76);
  this->world.makeDirectory("ARC");
  this->world.put("ARC/TAKEN", "an earlier game");
  EXPECT_EQ(errorNumberOf(this->files().moveFile("JUMPKING.005", read, "ARC/TAKEN")), 58);
  EXPECT_EQ(errorNumberOf(this->files().moveFile("JUMPKING.007", {}, "ARC/G.007")), 53);
  EXPECT_EQ(this->readAll("JUMPKING.005"), "game five");
  // The identity read at the start still fits, so the refused moves above have neither rewritten
  // nor touched the file.
  EXPECT_FALSE(this->files().moveFile("jumpking.005", read, "ARC/G.005"));
  EXPECT_EQ(this->readAll("ARC/G.005"), "game five");
  EXPECT_EQ(this->readAll("ARC/TAKEN"), "an earlier game");
  EXPECT_EQ(this->world.names(), "ARC");
}

TYPED_TEST_P(FileSystemContract, AWholeCopyIsFoundByItsNameItsSizeAndItsBytes) {
  this->world.put("JUMPKING.005", "game five");
  this->world.makeDirectory("ARC");
  // Each of the first three candidates fails one test: 1- has the wrong size, 2- has 9 bytes like
  // the original but a different last one, and 3- has a name isCopy rejects. Only 4- passes them
  // all.
  this->world.put("ARC/1-JUMPKING.005", "game five, longer");
  this->world.put("ARC/2-JUMPKING.005", "game fivE");
  this->world.put("ARC/3-JUMPKING.006", "game five");
  this->world.put("ARC/4-JUMPKING.005", "game five");
  auto isCopy = [](const std::string& name) {
    // The suffix is 12 characters long, and the size test comes first so that the subtraction
    // cannot wrap around for a shorter name. It also demands a prefix: "4-JUMPKING.005" has 14
    // characters and passes, the bare name does not.
    return name.size() > 12 && name.compare(name.size() - 12, 12, "JUMPKING.005") == 0;
  };
  const FileIdentity read = this->identityOf("JUMPKING.005");
  std::string copy = "?";
  ASSERT_FALSE(this->files().findCopy("jumpking.005", read, "ARC", isCopy, copy));
  EXPECT_EQ(copy, "4-JUMPKING.005");
  // Finding no copy is a success with an empty name. Since copy still holds the earlier match,
  // this also shows that the old value is cleared.
  ASSERT_FALSE(this->files().findCopy(
      "JUMPKING.005", read, "ARC", [](const std::string&) { return false; }, copy));
  EXPECT_EQ(copy, "");
  EXPECT_EQ(errorNumberOf(this->files().findCopy("JUMPKING.005", read, "NOWHERE", isCopy, copy)),
            76);
  EXPECT_EQ(errorNumberOf(this->files().findCopy("JUMPKING.007", {}, "ARC", isCopy, copy)), 53);
  // Growing the original from 9 bytes to 10 makes the identity in read stale, so the search ends
  // in 53 before any copy can stand for it.
  ASSERT_EQ(this->writeAll(WriteWay::Write, "JUMPKING.005", "game five!"), 0);
  EXPECT_EQ(errorNumberOf(this->files().findCopy("JUMPKING.005", read, "ARC", isCopy, copy)), 53);
  EXPECT_EQ(this->readAll("ARC/4-JUMPKING.005"), "game five");
}

// Each test defined above must be listed here by name; GoogleTest reports a mismatch between the
// list and the definitions as an error, so a new test needs an entry too.
REGISTER_TYPED_TEST_SUITE_P(
    FileSystemContract, ReadsFindNamesWithoutRegardToCase,
    WhatIsMissingAnswers53OrForItsDirectory76, WritingCreatesOrTruncatesAndKeepsTheSpellingOnDisk,
    AReplacementTakesThePlaceOnlyWhenClosed, ReadOnlyFilesAreNeitherRewrittenNorDeleted,
    ADirectoryIsNeverTakenForAFile, DeletionTakesOnlyTheFileThatWasRead, RenamesNeverReplace,
    APathIsLocatedInItsDirectoryWithTheNameOnDisk, ANamesSpellingsAreTheOnesItsDirectoryHolds,
    AMoveNeverReplacesAndOnlyAMissingFileIs53, AWholeCopyIsFoundByItsNameItsSizeAndItsBytes,
    TheDoorsDirectoryIsEnteredOnlyWhereThereIsOne, OneRunAtATimeHoldsTheDoorsDirectory);

}  // namespace jk
