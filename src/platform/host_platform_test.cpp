/*
 * Checks the two decisions that choose between drawn screens and a plain transcript: what a
 * console's facts lead to, and whether TERM names a type that can draw. Both tests run a table of
 * cases through one loop, and hand in the facts, the variables' values and the file lookup
 * themselves, so the terminal the tests run on plays no part. A new rule is covered by adding a
 * row.
 */
#include "platform/host_platform.h"

#include <gtest/gtest.h>

#include <set>

namespace jk {
namespace {

TEST(ConsoleDecisionTest, OnlyATerminalOfAKnownTypeAndFullSizeDrawsTheScreens) {
  // Plain texts in the table: GCC 12 takes strings in such a table for
  // uninitialized when it optimises.
  struct Facts {
    bool terminal;
    bool typeKnown;
    const char* typeName;
    int columns;
    int rows;
  };
  struct Case {
    const char* what;
    Facts facts;
    bool draws;
    const char* notice;
  };
  // 80 x 25 is the smallest size that passes, and 79 x 25 and 80 x 24 each miss it on one side
  // alone. 0 x 0 passes as unknown, but 132 x 0 does not: a zero means unknown only when both are
  // zero.
  const Case cases[] = {
      {"a file or a pipe", {false, true, "xterm", 80, 25}, false, ""},
      {"80 x 25", {true, true, "xterm", 80, 25}, true, ""},
      {"larger", {true, true, "xterm", 200, 60}, true, ""},
      {"a pty that reports no size", {true, true, "xterm", 0, 0}, true, ""},
      {"too narrow and too short",
       {true, true, "xterm", 70, 20},
       false,
       "the terminal is 70 x 20, smaller than 80 x 25: writing a plain transcript"},
      {"one column short",
       {true, true, "xterm", 79, 25},
       false,
       "the terminal is 79 x 25, smaller than 80 x 25: writing a plain transcript"},
      {"one row short",
       {true, true, "xterm", 80, 24},
       false,
       "the terminal is 80 x 24, smaller than 80 x 25: writing a plain transcript"},
      {"a width without a height",
       {true, true, "xterm", 132, 0},
       false,
       "the terminal is 132 x 0, smaller than 80 x 25: writing a plain transcript"},
      {"TERM=dumb", {true, false, "dumb", 80, 25}, false, ""},
      {"no TERM", {true, false, "", 80, 25}, false, ""},
      {"a type nobody describes",
       {true, false, "vt9000", 80, 25},
       false,
       "the terminal type 'vt9000' is not known to this system: writing a plain transcript"},
  };
  for (const Case& c : cases) {
    const Facts& f = c.facts;
    ConsoleDecision d =
        decideConsole(ConsoleFacts{f.terminal, f.typeKnown, f.typeName, f.columns, f.rows});
    EXPECT_EQ(d.drawsScreens, c.draws) << c.what;
    // One side is a std::string, so this compares the text and not the pointers. The whole notice
    // must match: a change of its wording has to be made in the table too.
    EXPECT_EQ(d.notice, c.notice) << c.what;
  }
}

TEST(ConsoleDecisionTest, ATerminalTypeIsKnownByItsTerminfoEntry) {
  // Each place searched holds an entry that no other has, so a search that leaves one out fails
  // that entry's row.
  const std::set<std::string> entries = {"/usr/share/terminfo/x/xterm-256color",
                                         "/lib/terminfo/l/linux",
                                         "/home/sysop/.terminfo/m/mine",
                                         "/opt/ti/7a/zterm",
                                         "/etc/terminfo/s/screen",
                                         "/usr/local/ti/r/rxvt",
                                         "/usr/share/terminfo/d/dumb"};
  // Compares the exact text of the path: "/opt/ti/7a/zterm" is found, but with a doubled slash it
  // would not be.
  auto exists = [&](const std::string& path) { return entries.count(path) != 0; };
  // The list has a directory without entries, an empty part and then the one that holds rxvt: the
  // search must get past the first two.
  TerminfoPlaces places{"/opt/ti", "/nowhere::/usr/local/ti", "/home/sysop"};
  struct Case {
    // No value is TERM unset, kept apart from TERM set to an empty text.
    std::optional<std::string> term;
    bool known;
  };
  const Case cases[] = {
      {"xterm-256color", true},
      {"linux", true},
      {"mine", true},    // ~/.terminfo
      {"zterm", true},   // $TERMINFO, under the hexadecimal code of 'z'
      {"screen", true},  // /etc/terminfo
      {"rxvt", true},    // $TERMINFO_DIRS
      {"vt9000", false},
      {"dumb", false},  // described, but it cannot move its cursor
      {"", false},
      {std::nullopt, false},
      {"x/../xterm-256color", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminalTypeKnown(c.term, places, exists), c.known) << c.term.value_or("(unset)");
  // Without the variables only the system's directories are searched.
  EXPECT_FALSE(terminalTypeKnown("mine", {}, exists));
  // Shows that the refusal of "mine" just above comes from the missing home directory, not from a
  // search that finds nothing.
  EXPECT_TRUE(terminalTypeKnown("linux", {}, exists));
}

}  // namespace
}  // namespace jk
