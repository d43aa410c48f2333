#include "database/game_files.h"

#include <gtest/gtest.h>

#include "database/game_file_fixture.h"
#include "database/program_state.h"
#include "platform/fake/fake_platform.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

TEST(GameFileName, GivesThreeDigitsWithZerosInFront) {
  const std::pair<float, const char*> cases[] = {
      {1, "JUMPKING.001"},  {9, "JUMPKING.009"},   {10, "JUMPKING.010"},
      {99, "JUMPKING.099"}, {100, "JUMPKING.100"}, {999, "JUMPKING.999"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(gameFileName(number), name) << number;
}

TEST(StatusCode, GivesMarkerAndDeleteFlagByExactEquality) {
  struct Case {
    const char* code;  // as the door writes it
    const char* marker;
    const char* flag;
  };
  const Case cases[] = {
      {"0", "---", ""}, {"1", "PL1", ""}, {"2", "PL2", ""}, {"4", "***", "Y"},
      {"3", "", ""},    {"2.5", "", ""},  {"-1", "", ""},   {"4.0001", "", ""},
  };
  for (const auto& c : cases) {
    FakePlatform fake;
    fake.files.add("JUMPKING.001", gameFileBytes("Ann", "Bob", c.code, "5"));
    ProgramState state(fake.platform);
    openForReading(state, kDataChannel, "JUMPKING.001");
    const GameFile game = readGameFile(state, kDataChannel);
    EXPECT_EQ(game.statusMarker, c.marker) << c.code;
    EXPECT_EQ(game.deleteFlag, c.flag) << c.code;
  }
}

struct ReadCase {
  const char* name;
  std::string bytes;
  // The record as "one|two|status|moves", or "<62>" for an error.
  const char* expected;
};

std::string readRecord(const std::string& bytes) {
  FakePlatform fake;
  fake.files.add("JUMPKING.001", bytes);
  ProgramState state(fake.platform);
  openForReading(state, kDataChannel, "JUMPKING.001");
  try {
    GameFile r = readGameFile(state, kDataChannel);
    // The reader closes the file itself.
    EXPECT_EQ(state.channels[kDataChannel].mode, ChannelMode::Closed);
    EXPECT_EQ(fake.files.openHandles(), 0);
    return r.playerOneName + "|" + r.playerTwoName + "|" + std::to_string(r.statusCode) + "|" +
           std::to_string(r.moveCount);
  } catch (const RunTimeError& e) {
    return "<" + std::to_string(e.number) + ">";
  }
}

TEST(ReadGameFile, ReadsTheDoorsLayoutToTheLastBoardNumber) {
  const std::string typical = gameFileBytes("Ann", "**", "1", "23");
  // The last board row with seven numbers ("...,0,-1\r\n" cut to "...,0\r\n").
  const std::string lastRowShort = typical.substr(0, typical.size() - 5) + "\r\n";
  const ReadCase cases[] = {
      {"typical", typical, "Ann|**|1.000000|23.000000"},
      {"lines after the board are never read", typical + "junk\r\n\x1a",
       "Ann|**|1.000000|23.000000"},
      {"status written with a decimal point", gameFileBytes("A", "B", "4.0", "0"),
       "A|B|4.000000|0.000000"},
      // The move count keeps its digits where single precision would not.
      {"move count of 16777217", gameFileBytes("A", "B", "1", "16777217"),
       "A|B|1.000000|16777217.000000"},
      {"move count of 11 digits", gameFileBytes("A", "B", "1", "99999999999"),
       "A|B|1.000000|99999999999.000000"},
      {"quoted name with a comma", gameFileBytes("\"Smith, Ann\"", "Bob", "2", "7"),
       "Smith, Ann|Bob|2.000000|7.000000"},
      // Every later item moves one place: "Bob" becomes the status code, the
      // fourth number of line 3 the move count, and so on to the board.
      {"unquoted comma shifts every later item", gameFileBytes("Smith, Ann", "Bob", "2", "7"),
       "Smith|Ann|0.000000|1.000000"},
      {"trailing blanks of a name stay", gameFileBytes("Ann  ", "Bob", "0", "5"),
       "Ann  |Bob|0.000000|5.000000"},
      // An LF ends an item but not a whole line: the first door line runs on
      // to the end of the file, and the second finds nothing left.
      {"LF-only file", gameFileBytes("Ann", "Bob", "1", "3", "\n"), "<62>"},
      {"empty file", "", "<62>"},
      {"one number short", lastRowShort, "<62>"},
      {"Ctrl-Z inside the board",
       typical.substr(0, typical.size() - 40) + "\x1a" + typical.substr(typical.size() - 40),
       "<62>"},
  };
  for (const auto& c : cases) EXPECT_EQ(readRecord(c.bytes), c.expected) << c.name;
}

TEST(ReadGameFile, TakesLfEndedItemsWhenTheDoorLinesEndInCrLf) {
  // The names and line 3 end in bare LF; the rest as the door writes it.
  std::string bytes = "Ann\nBob\n2,3,0,1,9\n" + gameFileBytes("Ann", "Bob", "2", "9").substr(21);
  EXPECT_EQ(readRecord(bytes), "Ann|Bob|2.000000|9.000000");
}

}  // namespace
}  // namespace jk
