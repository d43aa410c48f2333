/*
 * Drives a ModelScreen over a TranscriptOutput whose writer appends to a string, and compares that
 * string with the expected UTF-8 text. The cases cover page boundaries, scrolling, control bytes,
 * a failing writer and a screen destroyed without finish.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace jk {
namespace {

class TranscriptScreenTest : public ::testing::Test {
 protected:
  // Leaves out empty, so each check sees only what was written since the one before.
  std::string take() { return std::exchange(out, {}); }

  std::string out;
  TranscriptOutput transcript{[this](std::string_view text) {
    out += text;
    return hostOk();
  }};
  // Declared last and so destroyed first: its destructor may still write through transcript into
  // out.
  ModelScreen screen{transcript};
};

TEST_F(TranscriptScreenTest, WritesEachPageWhenClearedAndAtTheEnd) {
  screen.clear();  // nothing shown yet: no page
  EXPECT_EQ(take(), "");
  screen.setColour(13);
  screen.locate(1, 31);
  screen.print("Board\xCD\x01  ");
  screen.endLine();
  screen.endLine();
  screen.print("Searching");
  EXPECT_EQ(take(), "");  // a page goes out whole
  screen.clear();
  EXPECT_EQ(take(), std::string(30, ' ') + "Board═☺\n\nSearching\n");
  screen.locate(18, 1);
  screen.finish();
  EXPECT_EQ(take(), "");  // the page after the clear showed nothing
}

TEST_F(TranscriptScreenTest, RowsThatScrollOffAreWrittenAsTheyGo) {
  for (int i = 1; i <= 26; ++i) {
    screen.print("row " + std::to_string(i));
    screen.endLine();
  }
  // Row 26's line end scrolled rows 1 and 2 off the top.
  EXPECT_EQ(take(), "row 1\nrow 2\n");
  // The LF comes on row 25 and scrolls "row 3" off, which is written at once; finish then writes
  // the 25 rows left, "row 4" to "row 26", "copied" and the tabbed line.
  screen.printProgramOutput("copied\r\n\ttab");
  screen.finish();
  std::string rest;
  for (int i = 3; i <= 26; ++i) rest += "row " + std::to_string(i) + "\n";
  EXPECT_EQ(take(), rest + "copied\n" + std::string(8, ' ') + "tab\n");
}

TEST_F(TranscriptScreenTest, ControlBytesFromFilesShowAsGlyphs) {
  screen.print(std::string("\x1b[0m\x07\x0d\x0a", 7));
  screen.finish();
  EXPECT_EQ(take(), "←[0m•♪◙\n");
}

}  // namespace
}  // namespace jk

namespace jk {
namespace {

TEST(TranscriptScreenLossTest, TheFirstFailureIsKeptAndNothingMoreIsWritten) {
  std::string out;
  int writes = 0;
  TranscriptOutput transcript([&](std::string_view text) {
    ++writes;
    // The clear after "page two" makes the second call. Later pages never reach the writer, so the
    // count stays at 2.
    if (writes == 2) return hostFailure(HostErrorKind::DiskFull, "No space left on device");
    out += text;
    return hostOk();
  });
  ModelScreen screen(transcript);
  for (const char* page : {"page one", "page two", "page three"}) {
    screen.print(page);
    screen.clear();
  }
  screen.print("the last");
  screen.finish();
  EXPECT_EQ(out, "page one\n");
  EXPECT_EQ(writes, 2);
  ASSERT_TRUE(transcript.failure());
  EXPECT_EQ(*transcript.failure(), "No space left on device");
}

TEST(TranscriptScreenLossTest, EveryRowEndsInALineEndAndAnUnfinishedPageIsWritten) {
  std::string out;
  {
    TranscriptOutput transcript([&](std::string_view text) {
      out += text;
      return hostOk();
    });
    ModelScreen screen(transcript);
    screen.print("one");
    screen.endLine();
    screen.endLine();
    screen.print("three");
    screen.clear();
    // From row 1, 24 line ends reach row 25 and the 25th scrolls, which writes one bare LF ahead
    // of the page.
    for (int i = 1; i <= 25; ++i) screen.endLine();  // a blank row scrolls off
    screen.print("cut short");
    // Never finished: the page it was on is written as it goes away.
  }
  std::string blankRows;
  for (int i = 1; i <= 24; ++i) blankRows += "\n";
  EXPECT_EQ(out, "one\n\nthree\n" + std::string("\n") + blankRows + "cut short\n");
}

}  // namespace
}  // namespace jk
