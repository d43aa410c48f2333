/*
 * Checks both command-line parsers by tables, each row pairing an input with the text that outcome
 * makes of the parsed result. One test hands parseCommandLine separate arguments, the other hands
 * parseWholeCommandLine a single text. Because a row compares switches, values and path in one
 * text, an option set by mistake fails it just as a missed one does.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jk {
namespace {

// What a command line comes to, in one comparable text.
std::string outcome(const CommandLine& line) {
  // An error hides the rest: "-qx" has already set quiet when the x is refused, yet only the error
  // is compared. What was set before an error is therefore not checked by these rows.
  if (!line.usageError.empty()) return "error: " + line.usageError;
  std::string text;
  // The pieces come in the order of these lines, not in that of the command line: "-qV" reads
  // "version quiet".
  if (line.help) text += "help ";
  if (line.version) text += "version ";
  if (line.quiet) text += "quiet ";
  if (line.verbose) text += "verbose ";
  if (line.run.dryRun) text += "dry-run ";
  if (!line.run.directory.empty()) text += "C=<" + line.run.directory + "> ";
  if (!line.run.archiveDirectory.empty()) text += "archive=<" + line.run.archiveDirectory + "> ";
  // Zero is also the value without the option, so "--wait=0" and no --wait at all give the same
  // text.
  if (line.run.lockWaitSeconds != 0)
    text += "wait=" + std::to_string(line.run.lockWaitSeconds) + " ";
  if (line.run.minimumAgeDays != 0)
    text += "min-age=" + std::to_string(line.run.minimumAgeDays) + " ";
  if (!line.run.webPagePath.empty()) text += "html=<" + line.run.webPagePath + "> ";
  if (!line.run.standingsPath.empty()) text += "json=<" + line.run.standingsPath + "> ";
  // The path is written even when empty, and the angle brackets make blanks at its ends visible.
  // After --help or --version it stays empty, since the parser then takes no path from the
  // remaining words.
  return text + "path=<" + line.run.commandTail + ">";
}

struct ArgumentsCase {
  std::vector<std::string> arguments;
  std::string expected;
};

// Among these rows, "--dir=/a" followed by "-C /b" shows that the later value replaces the earlier
// one, and "-C --" that an option's argument is taken before "--" could end the options.
TEST(CommandLineTest, ArgumentsGiveOptionsThenThePath) {
  // The limits are tried at their edges: 86400 seconds is taken and 86401 refused. The very long
  // number of days is refused for its length, before std::stoi could throw on a value too large
  // for an int.
  const ArgumentsCase cases[] = {
      // No option: the whole tail is the path, as it always was.
      {{}, "path=<>"},
      {{"JUMPKING.CFG"}, "path=<JUMPKING.CFG>"},
      {{"my", "door.cfg"}, "path=<my door.cfg>"},
      {{"", "  spaced"}, "path=<spaced>"},
      {{"-"}, "path=<->"},
      // Options first; the first other word starts the path.
      {{"-q", "my", "-n", "door.cfg"}, "quiet path=<my -n door.cfg>"},
      {{"-C", "/srv/door one", "x.cfg"}, "C=</srv/door one> path=<x.cfg>"},
      {{"-C/srv/bbs"}, "C=</srv/bbs> path=<>"},
      {{"--directory=/srv/bbs"}, "C=</srv/bbs> path=<>"},
      {{"--directory", "/srv/bbs"}, "C=</srv/bbs> path=<>"},
      {{"--dir=/a", "-C", "/b"}, "C=</b> path=<>"},
      {{"-qn"}, "quiet dry-run path=<>"},
      {{"-qC", "/a"}, "quiet C=</a> path=<>"},
      {{"-qC/a", "b"}, "quiet C=</a> path=<b>"},
      {{"-C", "--"}, "C=<--> path=<>"},
      {{"--archive=/old", "--dry-run"}, "dry-run archive=</old> path=<>"},
      {{"--quiet", "--dry"}, "quiet dry-run path=<>"},
      // --wait's number only after "=": a bare --wait waits 300 seconds, and
      // the next word is not taken for its number.
      {{"--wait"}, "wait=300 path=<>"},
      {{"--wait", "5"}, "wait=300 path=<5>"},
      {{"--wait=2", "--min-age", "7"}, "wait=2 min-age=7 path=<>"},
      {{"--wait=0", "--min-age=0"}, "path=<>"},
      {{"--wa=86400", "--min=36500"}, "wait=86400 min-age=36500 path=<>"},
      {{"--wait=86401"}, "error: jksysop: invalid number of seconds for option '--wait': '86401'"},
      {{"--wait=-1"}, "error: jksysop: invalid number of seconds for option '--wait': '-1'"},
      {{"--wait=2s"}, "error: jksysop: invalid number of seconds for option '--wait': '2s'"},
      {{"--min-age"}, "error: jksysop: option '--min-age' requires an argument"},
      {{"--min-age="}, "error: jksysop: invalid number of days for option '--min-age': ''"},
      {{"--min-age=1.5"}, "error: jksysop: invalid number of days for option '--min-age': '1.5'"},
      {{"--min-age=99999999999"},
       "error: jksysop: invalid number of days for option '--min-age': '99999999999'"},
      {{"--html=/www/jk page.html", "--json", "s.json", "x.cfg"},
       "html=</www/jk page.html> json=<s.json> path=<x.cfg>"},
      {{"--ht=a", "--js=b"}, "html=<a> json=<b> path=<>"},
      {{"-v", "-qv"}, "quiet verbose path=<>"},
      {{"--verbose", "--verb", "x.cfg"}, "verbose path=<x.cfg>"},
      // "--" ends the options: a path that begins with "-".
      {{"--", "-odd.cfg"}, "path=<-odd.cfg>"},
      {{"-q", "--", "--", "x"}, "quiet path=<-- x>"},
      {{"--"}, "path=<>"},
      {{"--", "--help", "me"}, "path=<--help me>"},
      // The usage text and the version answer at once.
      {{"--help"}, "help path=<>"},
      {{"-h", "--frob"}, "help path=<>"},
      {{"--help", "me"}, "help path=<>"},
      {{"-V"}, "version path=<>"},
      {{"-qV"}, "version quiet path=<>"},
      {{"--vers"}, "version path=<>"},
      // Usage errors, worded as GNU tools word them.
      {{"--frob"}, "error: jksysop: unrecognized option '--frob'"},
      {{"--frob=1", "--help"}, "error: jksysop: unrecognized option '--frob=1'"},
      {{"-x"}, "error: jksysop: invalid option -- 'x'"},
      {{"-qx"}, "error: jksysop: invalid option -- 'x'"},
      {{"-C"}, "error: jksysop: option requires an argument -- 'C'"},
      {{"-qC"}, "error: jksysop: option requires an argument -- 'C'"},
      {{"--directory"}, "error: jksysop: option '--directory' requires an argument"},
      {{"--archive"}, "error: jksysop: option '--archive' requires an argument"},
      {{"--quiet=yes"}, "error: jksysop: option '--quiet' doesn't allow an argument"},
      {{"--d"},
       "error: jksysop: option '--d' is ambiguous; possibilities: '--directory' '--dry-run'"},
      {{"--ver"},
       "error: jksysop: option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"--=x"}, "error: jksysop: unrecognized option '--=x'"},
      {{"-C", ""}, "error: jksysop: empty directory name for option '-C'"},
      {{"--archive="}, "error: jksysop: empty directory name for option '--archive'"},
      {{"--html="}, "error: jksysop: empty file name for option '--html'"},
      {{"--json"}, "error: jksysop: option '--json' requires an argument"},
      {{"--h"}, "error: jksysop: option '--h' is ambiguous; possibilities: '--html' '--help'"},
  };
  for (const ArgumentsCase& c : cases) {
    std::string shown;
    // Brackets keep the arguments apart in a failure message: [my][door.cfg] is not the same input
    // as [my door.cfg].
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(outcome(parseCommandLine(c.arguments)), c.expected) << shown;
  }
}

// The tail is everything after the program name, with its quotes and blanks still in place.
struct WholeCase {
  std::string tail;
  std::string expected;
};

// Windows hands over one text: the options are split from its front on
// blanks, and the path is the rest of the text as it stands.
TEST(CommandLineTest, AWholeCommandLineKeepsThePathAsWritten) {
  // Quotes are dropped from an option's word but kept in the path, which is cut from the text as
  // it stands. A backslash is an ordinary character, so Windows paths need no doubling beyond that
  // of the C++ literals. A pair of quotes with nothing between them still counts as a word, so -C
  // then reports an empty directory name and not a missing argument.
  const WholeCase cases[] = {
      {"", "path=<>"},
      {"my  door.cfg ", "path=<my  door.cfg >"},
      {"\"my door.cfg\"", "path=<\"my door.cfg\">"},
      {"-q  my  door.cfg", "quiet path=<my  door.cfg>"},
      {"-C C:\\BBS\\DOORS\\JUMPKING", "C=<C:\\BBS\\DOORS\\JUMPKING> path=<>"},
      {"-C \"C:\\BBS\\JUMP KING\" -q x  y", "quiet C=<C:\\BBS\\JUMP KING> path=<x  y>"},
      {"--directory=\"C:\\a b\"", "C=<C:\\a b> path=<>"},
      {"--html=\"C:\\WWW\\JUMP KING.HTM\" --json C:\\WWW\\JK.JSON",
       "html=<C:\\WWW\\JUMP KING.HTM> json=<C:\\WWW\\JK.JSON> path=<>"},
      {"-qn -- -odd.cfg", "quiet dry-run path=<-odd.cfg>"},
      {"--wait --min-age=3 my door.cfg", "wait=300 min-age=3 path=<my door.cfg>"},
      {"--    ", "path=<>"},
      {"--help me", "help path=<>"},
      {"-- --help me", "path=<--help me>"},
      {"--frob x", "error: jksysop: unrecognized option '--frob'"},
      {"-C", "error: jksysop: option requires an argument -- 'C'"},
      {"-C \"\"", "error: jksysop: empty directory name for option '-C'"},
  };
  // The brackets around the tail show blanks at its ends when a row fails.
  for (const WholeCase& c : cases)
    EXPECT_EQ(outcome(parseWholeCommandLine(c.tail)), c.expected) << "[" << c.tail << "]";
}

}  // namespace
}  // namespace jk
