/*
 * Puts known bytes into a fake file system, runs the channel operations over it, and compares what
 * comes back: values, error numbers or the bytes left in a file. A ChannelState is built anew for
 * a read case or a test, so channels start closed, while the files belong to the fixture and stay
 * for the next state in the same test. Table reads go through a helper that turns errors into
 * results, so one table can state both. Written bytes are compared only after their channel has
 * been closed.
 */
#include "records/files.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "records/number_forms.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

// GoogleTest builds the fixture anew for each test, so files and planned faults do not carry over
// from one to the next.
class FilesTest : public ::testing::Test {
 protected:
  // Reads the file with the given kinds of read ('N' numeric item, 'T' text
  // item, 'L' whole line) and gives each result, "<62>" for an error.
  std::vector<std::string> readAs(const std::string& bytes, const std::string& kinds) {
    // Each call uses the name F again, so the table depends on add putting the new bytes in place
    // of the old.
    fake.files.add("F", bytes);
    ChannelState state(fake.platform.files);
    openForReading(state, kDataChannel, "F");
    std::vector<std::string> results;
    for (char kind : kinds) {
      // The try stands inside the loop so that an error takes the place of one result and the
      // later reads still run.
      try {
        if (kind == 'N')
          results.push_back(writeForm(readNumericItem(state, kDataChannel)));
        else if (kind == 'T')
          results.push_back(readTextItem(state, kDataChannel));
        else
          results.push_back(readWholeLine(state, kDataChannel));
      } catch (const RunTimeError& e) {
        results.push_back("<" + std::to_string(e.number) + ">");
      }
    }
    closeChannel(state, kDataChannel);
    return results;
  }

  using Results = std::vector<std::string>;
  // ChannelState holds a reference to the file system in here, so the fixture has to outlive it;
  // the states are locals and end first.
  FakePlatform fake;
};

struct ReadCase {
  const char* name;
  std::string bytes;
  const char* kinds;
  // One entry for each letter of kinds, errors included.
  std::vector<std::string> expected;
};

TEST_F(FilesTest, ItemsAndLinesReadByTheDoorsRules) {
  // What ends a field differs by kind. A tab does not end a numeric field: "12\t34" is taken up to
  // the line end, its value stops at the tab, and the next read gives 5. At the end of data a
  // number or a whole line is still delivered, but an unfinished text raises 62. A whole line ends
  // at CR LF, so a lone LF stays in it. Where a digit or a letter from a to f follows \x1a, the
  // literal is split, since the escape would otherwise take that character in as well.
  const ReadCase cases[] = {
      {"comma", "12,34\r\n", "NN", {"12", "34"}},
      {"blank", "12 34\r\n", "NN", {"12", "34"}},
      {"blank comma blank", "12 , 34\r\n", "NN", {"12", "34"}},
      {"two lines", "12\r\n34\r\n", "NN", {"12", "34"}},
      {"empty line is zero", "\r\n7\r\n", "NN", {"0", "7"}},
      {"blanks around", "  12  ,  7\r\n", "NN", {"12", "7"}},
      {"tab before digits", "\t12\r\n", "N", {"0"}},
      {"tab inside a number field", "12\t34\r\n5\r\n", "NN", {"12", "5"}},
      {"last number without line end", "1\r\n2", "NN", {"1", "2"}},
      {"number past end", "1\r\n", "NN", {"1", "<62>"}},
      {"quoted comma", "\"A,B\"\r\n", "T", {"A,B"}},
      {"unquoted comma", "A,B\r\n", "TT", {"A", "B"}},
      {"after closing quote", "\"Ann\"x,y\r\n", "TTT", {"Ann", "x", "y"}},
      {"trailing blank kept", "Ann ,Bob\r\n", "TT", {"Ann ", "Bob"}},
      {"leading blanks dropped", "   Ann\r\n", "T", {"Ann"}},
      {"empty line is empty text", "\r\nB\r\n", "TT", {"", "B"}},
      {"last text without line end", "A\r\nB", "TT", {"A", "<62>"}},
      {"open quote at end", "\"Ann\r\n", "T", {"<62>"}},
      {"quote inside unquoted", "Jo \"Ace\" Bo\r\n", "T", {"Jo \"Ace\" Bo"}},
      {"ctrl-z ends text", "A\r\nB\x1a\r\nC\r\n", "TT", {"A", "<62>"}},
      {"ctrl-z ends number",
       "1,2\x1a"
       "3\r\n",
       "NNN",
       {"1", "2", "<62>"}},
      {"ctrl-z ends line",
       "ab\x1a"
       "cd\r\n",
       "LL",
       {"ab", "<62>"}},
      {"lf ends items", "Ann\nBob\n3\n", "TTN", {"Ann", "Bob", "3"}},
      {"lf cr lf", "A\n\r\nB\r\n", "TT", {"A", "B"}},
      {"line keeps commas and quotes", " a,\"b\" \r\nx\r\n", "LT", {" a,\"b\" ", "x"}},
      {"line runs over lf", "a\nb\r\nc\r\n", "LL", {"a\nb", "c"}},
      {"cr after lf is collected", "a\n\rb\r\n", "L", {"a\n\rb"}},
      {"line past end", "", "L", {"<62>"}},
      {"line ends at end of data", "abc", "L", {"abc"}},
      {"empty line", "\r\n\r\nx\r\n", "LLL", {"", "", "x"}},
      {"numbers over line ends", "1 2\r\n3,4\r\n", "NNNN", {"1", "2", "3", "4"}},
      {"move count then whole line",
       "4,0,0,0,23\r\ndoor, \"text\"\r\n",
       "NNNNNL",
       {"4", "0", "0", "0", "23", "door, \"text\""}},
      {"separator spaces then line", "5   \r\nline\r\n", "NL", {"5", "line"}},
      {"text then tab then comma", "A\t,B\r\n", "TT", {"A\t", "B"}},
      {"quoted then blanks then line end", "\"A\"  \r\nB\r\n", "TT", {"A", "B"}},
      {"hex item", "&H10,&B11\r\n", "NN", {"16", "3"}},
  };
  for (const ReadCase& c : cases) {
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which one it was.
    EXPECT_EQ(readAs(c.bytes, c.kinds), c.expected) << c.name;
  }
}

TEST_F(FilesTest, AnItemHoldsAtMost255Bytes) {
  std::string long300(300, 'x');
  // The first read stops at the limit without dropping anything: the other 45 of the 300 bytes
  // become the second item.
  Results r = readAs(long300 + "\r\n", "TT");
  EXPECT_EQ(r[0].size(), 255u);
  EXPECT_EQ(r[1], std::string(45, 'x'));
}

TEST_F(FilesTest, ReadsRefillTheLookAheadAcrossBufferEdges) {
  std::string bytes;
  // The list is 690 bytes long, so the 128-byte look-ahead is filled several times. With full
  // refills the edge at byte 384 falls inside 123, between "12" and "3", and the number must still
  // come out whole.
  for (int i = 0; i < 200; ++i) bytes += std::to_string(i) + ",";
  bytes += "\r\n";
  fake.files.add("F", bytes);
  ChannelState state(fake.platform.files);
  openForReading(state, kDataChannel, "F");
  // ASSERT stops at the first wrong item, as the ones after it would probably be out of step too.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(readNumericItem(state, kDataChannel), i);
}

// The bytes after an item, in parts, as far as the first Ctrl-Z: the picture of
// a bulletin is made from them.
TEST_F(FilesTest, BytesAreReadOnToTheFirstCtrlZ) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::to_string(i) + "\r\n";
  // The Ctrl-Z has a literal of its own because the "a" of "after" would be read as a further hex
  // digit.
  fake.files.add("F", "first\r\n" + text + "\x1a" + "after the end");
  ChannelState state(fake.platform.files);
  openForReading(state, kDataChannel, "F");
  EXPECT_EQ(readWholeLine(state, kDataChannel), "first");
  std::string read;
  // The line read before this has already filled the look-ahead beyond "first", so the first part
  // must begin with the bytes still held there. The text is 390 bytes, more than one buffer; an
  // empty part ends the loop.
  for (std::string part; !(part = readBytes(state, kDataChannel)).empty();) read += part;
  EXPECT_EQ(read, text);
  // The end is lasting: another read does not go on to the bytes behind the Ctrl-Z.
  EXPECT_EQ(readBytes(state, kDataChannel), "");
  closeChannel(state, kDataChannel);
}

TEST_F(FilesTest, WritesGoOutItemByItemInTheDoorsForms) {
  ChannelState state(fake.platform.files);
  openForWriting(state, kBulletinChannel, "OUT");
  // writeText adds neither separator nor line end; the print form brings its own blanks, " 3 ".
  writeText(state, kBulletinChannel, printForm(3));
  writeText(state, kBulletinChannel, "\r\n");
  writeRecord(state, kBulletinChannel, {"Ann", "Bob", "PL1", " 23"});
  // The quote inside the first text goes out as it is, neither doubled nor escaped.
  writeRecord(state, kBulletinChannel, {"a\"b", "-4", "12"});
  writeText(state, kBulletinChannel, "x");
  closeChannel(state, kBulletinChannel);
  EXPECT_EQ(fake.files.contents("OUT"),
            " 3 \r\n\"Ann\",\"Bob\",\"PL1\",\" 23\"\r\n\"a\"b\",\"-4\",\"12\"\r\nx");
  // The quoted record of the four texts holds 23 bytes before its line end.
  const std::string out = fake.files.contents("OUT");
  // The search starts at 5 because " 3 \r\n" fills bytes 0 to 4. Four texts of three characters
  // with their quotes make 20 bytes, and three commas make 23.
  EXPECT_EQ(out.find("\r\n", 5) - 5, 23u);
}

TEST_F(FilesTest, ChannelRulesRaiseTheirNumbers) {
  ChannelState state(fake.platform.files);
  // Gives the number of the run-time error that op raises, or 0 when it raises none; other
  // exceptions pass through and fail the test.
  auto number = [&](auto&& op) {
    try {
      op();
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  };
  fake.files.add("IN", "1\r\n");
  EXPECT_EQ(number([&] { readTextItem(state, kDataChannel); }), 52);
  EXPECT_EQ(number([&] { writeText(state, kDataChannel, "x"); }), 52);
  openForReading(state, kDataChannel, "IN");
  // The refused write leaves the channel open for input, which is why the open that follows meets
  // 55.
  EXPECT_EQ(number([&] { writeText(state, kDataChannel, "x"); }), 54);
  EXPECT_EQ(number([&] { openForReading(state, kDataChannel, "IN"); }), 55);
  closeChannel(state, kDataChannel);
  closeChannel(state, kDataChannel);  // closing a closed channel is no error
  EXPECT_EQ(number([&] { openForWriting(state, kDataChannel, ""); }), 64);
  openForWriting(state, kBulletinChannel, "OUT");
  // The wrong direction gives 54 both ways: here a read from a channel opened for output.
  EXPECT_EQ(number([&] { readNumericItem(state, kBulletinChannel); }), 54);
  closeChannel(state, kBulletinChannel);
}

TEST_F(FilesTest, AMissingFileIsANormalAnswerAndTheNextReadFindsNoChannel) {
  ChannelState state(fake.platform.files);
  EXPECT_FALSE(openForReading(state, kDataChannel, "MISSING.CFG"));
  try {
    readTextItem(state, kDataChannel);
    // Reached only when the read raised nothing; FAIL then leaves the test at once.
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 52);
    // The failed open left its path and reason on the closed channel, so the later 52 can name the
    // file and add the reason in brackets.
    EXPECT_EQ(e.path, "MISSING.CFG");
    EXPECT_EQ(errorReport(e),
              "jksysop: error 52 reading MISSING.CFG: file not open (No such file or directory)");
  }
}

TEST_F(FilesTest, HostFailuresKeepTheirNumbersAndWhatWasWrittenStays) {
  ChannelState state(fake.platform.files);
  fake.files.add("FULL", "");
  // Marks this one file as having no room, so the open succeeds and the write is what fails.
  fake.files.file("FULL").full = true;
  openForWriting(state, kBulletinChannel, "FULL");
  try {
    writeText(state, kBulletinChannel, "abc");
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 61);
    EXPECT_EQ(errorReport(e), "jksysop: error 61 writing FULL: No space left on device");
  }
  closeAllChannels(state);

  ChannelState second(fake.platform.files);
  openForWriting(second, kBulletinChannel, "PART");
  writeText(second, kBulletinChannel, "kept");
  // The fault is set by count: the next host operation from here fails. It must therefore be armed
  // directly before the write it is meant for, after "kept" has gone out.
  fake.faults.failOperation(fake.faults.operationCount() + 1, HostErrorKind::DeviceIoError);
  EXPECT_THROW(writeText(second, kBulletinChannel, "lost"), RunTimeError);
  closeAllChannels(second);
  EXPECT_EQ(fake.files.contents("PART"), "kept");
}

TEST_F(FilesTest, AnUnfinishedReplacementIsThrownAwayAtTheEnd) {
  fake.files.add("JUMPKING.NDX", " 1 \r\n\"old\"\r\n");
  ChannelState state(fake.platform.files);
  openForReplacing(state, kDataChannel, "JUMPKING.NDX");
  writeText(state, kDataChannel, printForm(0));
  // The channel is still open here, so closeAllChannels drops the partial new file and the old
  // index stays whole.
  closeAllChannels(state);
  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"), " 1 \r\n\"old\"\r\n");

  ChannelState done(fake.platform.files);
  openForReplacing(done, kDataChannel, "JUMPKING.NDX");
  writeText(done, kDataChannel, printForm(0));
  writeText(done, kDataChannel, "\r\n");
  // closeChannel, unlike closeAllChannels, completes the replacement, so the new contents now
  // stand under the name.
  closeChannel(done, kDataChannel);
  EXPECT_EQ(fake.files.contents("JUMPKING.NDX"), " 0 \r\n");
}

}  // namespace
}  // namespace jk
