/*
 * Runs OverlayFileSystem over a fake lower file system and checks the error numbers it answers,
 * what can then be read through it, and that the lower files stay as they were. One table holds
 * the single-operation cases; its loop gives each case its own copy of the fixture's files and a
 * new overlay, so no case sees the changes of another. The helpers turn a failed open into text
 * such as "error 53", which compares like file contents. Two further tests follow an open handle
 * through a rename and ask for the directory lock.
 */
#include "platform/overlay_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/fake/fake_file_system.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

// Every lower file, with what tells whether it changed.
std::map<std::string, std::string> snapshot(const FakeFileSystem& files) {
  // Keyed by name, so comparing two snapshots also shows a file that was added or removed. Id and
  // modification time are part of the value because a file rewritten with the same bytes must
  // still count as changed.
  std::map<std::string, std::string> seen;
  for (const auto& [name, f] : files.files())
    seen[name] = f.bytes + "|" + std::to_string(f.id) + "|" + std::to_string(f.modified) + "|" +
                 std::to_string(f.readOnly);
  return seen;
}

// Answers "ok", "close failed" or "error N", the last only when the open is refused. The write's
// own result is dropped, so callers judge the bytes by reading them back.
std::string writeFile(FileSystem& files, const std::string& path, const std::string& bytes,
                      bool replacing = false) {
  FileHandle h = -1;
  HostError e =
      replacing ? files.open(path, OpenMode::kReplace, h) : files.open(path, OpenMode::kWrite, h);
  if (e) return "error " + std::to_string(errorNumberOf(e));
  (void)files.write(h, bytes);
  // A HostError converts to true when it holds a failure, hence the order of the two answers.
  return files.close(h) ? "close failed" : "ok";
}

// A refused open gives the error text, so a missing file ("error 53") stays distinct from an empty
// one ("").
std::string readFile(FileSystem& files, const std::string& path) {
  FileHandle h = -1;
  if (HostError e = files.open(path, OpenMode::kRead, h))
    return "error " + std::to_string(errorNumberOf(e));
  std::string bytes;
  // Smaller than some of the test contents, so that reading has to go on from a kept position: the
  // 12 bytes of "old bulletin" need at least two reads. A read that succeeds with got at 0 is the
  // end of the file.
  char buffer[7];
  std::size_t got = 0;
  while (!files.read(h, buffer, sizeof buffer, got) && got > 0) bytes.append(buffer, got);
  (void)files.close(h);
  return bytes;
}

// The result of locatePath is dropped; for a path it leaves unanswered, the caller gets the
// identity of a default PathPlace.
FileIdentity identityOf(FileSystem& files, const std::string& path) {
  PathPlace place;
  (void)files.locatePath(path, place);
  return place.file;
}

struct OverlayTest : ::testing::Test {
  FakeFileSystem lower;
  OverlayTest() {
    lower.addDirectory("ARC");
    lower.add("JUMPKING.001", "one");
    lower.add("JUMPKING.002", "two");
    lower.add("JUMPKING.NDX", "old index");
    lower.add("BLT5.TXT", "old bulletin");
    lower.add("LOCKED.TXT", "read-only");
    lower.file("LOCKED.TXT").readOnly = true;
  }
};

TEST_F(OverlayTest, EveryOperationChangesTheOverlayAloneAndAnswersAsTheDiskWould) {
  // act runs first and its error number is compared with number; check then looks at the same
  // overlay. check is null where the number is all there is to see.
  struct Case {
    const char* what;
    std::function<HostError(OverlayFileSystem&)> act;
    int number;  // what the operation answers
    std::function<void(OverlayFileSystem&)> check;
  };
  // A default identity stands for no demand on which file is there: the deletion of JUMPKING.002
  // below passes it and expects success. The lambdas hold it by reference, so it must outlive the
  // loop.
  const FileIdentity none;
  const Case cases[] = {
      {"a read of a file the overlay does not hold reaches the lower one",
       [](OverlayFileSystem&) { return hostOk(); }, 0,
       [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "jumpking.001"), "one"); }},
      {"a new file is kept in memory",
       [](OverlayFileSystem& o) {
         // act must answer a HostError, so "ok" becomes kind None, number 0, and another text
         // becomes a failure that does not match the expected 0. The check asks for new.txt, so
         // names have to match whatever their case.
         return hostFailure(writeFile(o, "NEW.TXT", "fresh") == "ok" ? HostErrorKind::None
                                                                     : HostErrorKind::InternalError,
                            "");
       },
       0, [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "new.txt"), "fresh"); }},
      {"a write truncates what the lower file held",
       [](OverlayFileSystem& o) {
         // The new text is shorter than the old one on purpose: without truncation the read would
         // give "new bulletin".
         return hostFailure(writeFile(o, "BLT5.TXT", "new") == "ok" ? HostErrorKind::None
                                                                    : HostErrorKind::InternalError,
                            "");
       },
       0, [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "BLT5.TXT"), "new"); }},
      {"an append starts from the lower file's bytes",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         // The overlay has to take over the lower file's bytes at this open; starting from an
         // empty file would leave just "+fame".
         if (HostError e = o.open("BLT5.TXT", OpenMode::kAppend, h)) return e;
         (void)o.write(h, "+fame");
         return o.close(h);
       },
       0, [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "BLT5.TXT"), "old bulletin+fame"); }},
      {"an append to a missing file is 53",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         // The open itself has to fail: an append does not create the file.
         return o.open("NONE.TXT", OpenMode::kAppend, h);
       },
       53, nullptr},
      {"a read-only lower file is refused for writing (75)",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         // The refusal is due at the open, before a byte is written.
         return o.open("LOCKED.TXT", OpenMode::kWrite, h);
       },
       75, nullptr},
      {"a read-only lower file is refused for replacing (75)",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         // Although a replacement changes nothing until its close, the read-only file is refused
         // here already.
         return o.open("LOCKED.TXT", OpenMode::kReplace, h);
       },
       75, nullptr},
      {"a file in a missing directory is 76",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         // The directory is what is missing here, so the answer is 76 and not the 53 of a missing
         // file.
         return o.open("NOWHERE/BLT5.TXT", OpenMode::kWrite, h);
       },
       76, nullptr},
      {"a replacement takes the old file's place only at its close, as a new file",
       [](OverlayFileSystem& o) {
         FileHandle h = -1;
         if (HostError e = o.open("JUMPKING.NDX", OpenMode::kReplace, h)) return e;
         (void)o.write(h, "new index");
         // Read while the replacement is still open: its bytes must be held apart from the file
         // that other readers see.
         EXPECT_EQ(readFile(o, "JUMPKING.NDX"), "old index");
         return o.close(h);
       },
       0,
       [](OverlayFileSystem& o) {
         EXPECT_EQ(readFile(o, "JUMPKING.NDX"), "new index");
         // The name is the same but the volume is the overlay's own, so an identity taken from the
         // old index no longer matches.
         EXPECT_EQ(identityOf(o, "JUMPKING.NDX").volume, OverlayFileSystem::kOverlayVolume);
       }},
      {"a deletion leaves a whiteout",
       [&](OverlayFileSystem& o) { return o.deleteFile("jumpking.002", none); }, 0,
       [&](OverlayFileSystem& o) {
         // The lower file system still holds "two" under this name; the whiteout has to hide it
         // from reads, from a second deletion and from locatePath.
         EXPECT_EQ(readFile(o, "JUMPKING.002"), "error 53");
         EXPECT_EQ(errorNumberOf(o.deleteFile("JUMPKING.002", none)), 53);
         PathPlace place;
         // Both parts must be false: locating a free name succeeds, and the place it gives says
         // that no file exists.
         EXPECT_FALSE(o.locatePath("JUMPKING.002", place) || place.exists);
       }},
      {"a read-only file is not deleted (75)",
       [&](OverlayFileSystem& o) { return o.deleteFile("LOCKED.TXT", none); }, 75, nullptr},
      {"a file changed since it was read is not deleted (53)",
       [&](OverlayFileSystem& o) {
         FileIdentity before = identityOf(o, "JUMPKING.001");
         // One step off in the modification time is enough: the caller's knowledge of the file is
         // out of date, so the deletion is refused and the file stays readable.
         before.modified -= 1;
         return o.deleteFile("JUMPKING.001", before);
       },
       53, [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "JUMPKING.001"), "one"); }},
      {"a rename moves the file, which stays the lower one",
       [](OverlayFileSystem& o) {
         // The name has to be freed first, since a rename onto an existing file answers 58. This
         // also shows that a whiteout counts as a free name.
         if (HostError e = o.deleteFile("JUMPKING.001", FileIdentity{})) return e;
         return o.renameFile("JUMPKING.002", "JUMPKING.001");
       },
       0,
       [&](OverlayFileSystem& o) {
         EXPECT_EQ(readFile(o, "JUMPKING.001"), "two");
         EXPECT_EQ(readFile(o, "JUMPKING.002"), "error 53");
         // lower is the fixture's file system, not the copy beneath this overlay; the comparison
         // works because the copy keeps the identities. The renamed file still has the identity it
         // had as JUMPKING.002.
         EXPECT_TRUE(identityOf(o, "JUMPKING.001").sameFile(identityOf(lower, "JUMPKING.002")));
       }},
      {"a rename never replaces (58)",
       [](OverlayFileSystem& o) { return o.renameFile("JUMPKING.002", "jumpking.001"); }, 58,
       [](OverlayFileSystem& o) { EXPECT_EQ(readFile(o, "JUMPKING.002"), "two"); }},
      {"a rename of a missing file is 53",
       [](OverlayFileSystem& o) { return o.renameFile("JUMPKING.009", "JUMPKING.003"); }, 53,
       nullptr},
      {"a move into another directory, then the name there is taken",
       [](OverlayFileSystem& o) { return o.moveFile("JUMPKING.001", FileIdentity{}, "ARC/G.001"); },
       0,
       [](OverlayFileSystem& o) {
         EXPECT_EQ(readFile(o, "ARC/G.001"), "one");
         EXPECT_EQ(readFile(o, "JUMPKING.001"), "error 53");
         // G.001 exists in ARC only through the overlay's own move, yet it takes the name, in
         // lower case too.
         EXPECT_EQ(errorNumberOf(o.moveFile("JUMPKING.002", FileIdentity{}, "ARC/g.001")), 58);
       }},
      {"a move into a missing directory is 76",
       [](OverlayFileSystem& o) { return o.moveFile("JUMPKING.001", FileIdentity{}, "NO/G"); }, 76,
       nullptr},
      {"a file made in the overlay does not look like the one it replaced",
       [](OverlayFileSystem& o) {
         return hostFailure(writeFile(o, "BLT5.TXT", "x") == "ok" ? HostErrorKind::None
                                                                  : HostErrorKind::InternalError,
                            "");
       },
       0,
       [&](OverlayFileSystem& o) {
         // Same name, other file: the one written through the overlay must not pass for the
         // fixture's BLT5.TXT.
         EXPECT_FALSE(identityOf(o, "BLT5.TXT").sameFile(identityOf(lower, "BLT5.TXT")));
       }},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, as the expectations below are shared by the whole
    // table.
    SCOPED_TRACE(c.what);
    // The overlay keeps a reference to its lower file system, so the copy is declared first and
    // outlives it.
    FakeFileSystem fresh = lower;
    OverlayFileSystem overlay(fresh);
    const auto before = snapshot(fresh);
    EXPECT_EQ(errorNumberOf(c.act(overlay)), c.number);
    if (c.check) c.check(overlay);
    // Compared after check, because some checks delete or move files as well.
    EXPECT_EQ(snapshot(fresh), before);
  }
}

TEST_F(OverlayTest, OpenHandlesFollowTheFileThroughARename) {
  OverlayFileSystem overlay(lower);
  ASSERT_EQ(writeFile(overlay, "A.TXT", "abc"), "ok");
  FileHandle h = -1;
  ASSERT_FALSE(overlay.open("A.TXT", OpenMode::kRead, h));
  // Taken before the rename, to be compared with what B.TXT answers afterwards.
  FileIdentity opened;
  ASSERT_FALSE(overlay.identify(h, opened));
  ASSERT_FALSE(overlay.renameFile("A.TXT", "B.TXT"));
  char buffer[8];
  std::size_t got = 0;
  // The handle was opened as A.TXT, a name that no longer exists; it must hold on to the file
  // itself. The buffer has room for all three bytes, so one read is enough.
  ASSERT_FALSE(overlay.read(h, buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "abc");
  EXPECT_FALSE(overlay.close(h));
  // A rename is no write: the file keeps its id and its modification time.
  EXPECT_TRUE(identityOf(overlay, "B.TXT").unchanged(opened));
  EXPECT_FALSE(lower.exists("A.TXT") || lower.exists("B.TXT"));
}

TEST_F(OverlayTest, TheLockIsTheLowerOnes) {
  lower.lockedByAnotherRun = true;
  OverlayFileSystem overlay(lower);
  // OverlayFileSystem declares no lockDirectory of its own, so the call is forwarded and the lower
  // file system's 70 comes back.
  EXPECT_EQ(errorNumberOf(overlay.lockDirectory()), 70);
}

}  // namespace
}  // namespace jk
