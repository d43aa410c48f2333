#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jk {
namespace {

// What a command line comes to, in one comparable text.
std::string outcome(const CommandLine& line) {
  if (!line.usageError.empty()) return "error: " + line.usageError;
  std::string text;
  if (line.help) text += "help ";
  if (line.version) text += "version ";
  if (line.quiet) text += "quiet ";
  if (line.verbose) text += "verbose ";
  if (line.run.dryRun) text += "dry-run ";
  if (!line.run.directory.empty()) text += "C=<" + line.run.directory + "> ";
  if (!line.run.archiveDirectory.empty()) text += "archive=<" + line.run.archiveDirectory + "> ";
  return text + "path=<" + line.run.commandTail + ">";
}

struct ArgumentsCase {
  std::vector<std::string> arguments;
  std::string expected;
};

TEST(CommandLineTest, ArgumentsGiveOptionsThenThePath) {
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
  };
  for (const ArgumentsCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(outcome(parseCommandLine(c.arguments)), c.expected) << shown;
  }
}

struct WholeCase {
  std::string tail;
  std::string expected;
};

// Windows hands over one text: the options are split from its front on
// blanks, and the path is the rest of the text as it stands.
TEST(CommandLineTest, AWholeCommandLineKeepsThePathAsWritten) {
  const WholeCase cases[] = {
      {"", "path=<>"},
      {"my  door.cfg ", "path=<my  door.cfg >"},
      {"\"my door.cfg\"", "path=<\"my door.cfg\">"},
      {"-q  my  door.cfg", "quiet path=<my  door.cfg>"},
      {"-C C:\\BBS\\DOORS\\JUMPKING", "C=<C:\\BBS\\DOORS\\JUMPKING> path=<>"},
      {"-C \"C:\\BBS\\JUMP KING\" -q x  y", "quiet C=<C:\\BBS\\JUMP KING> path=<x  y>"},
      {"--directory=\"C:\\a b\"", "C=<C:\\a b> path=<>"},
      {"-qn -- -odd.cfg", "quiet dry-run path=<-odd.cfg>"},
      {"--    ", "path=<>"},
      {"--help me", "help path=<>"},
      {"-- --help me", "path=<--help me>"},
      {"--frob x", "error: jksysop: unrecognized option '--frob'"},
      {"-C", "error: jksysop: option requires an argument -- 'C'"},
      {"-C \"\"", "error: jksysop: empty directory name for option '-C'"},
  };
  for (const WholeCase& c : cases)
    EXPECT_EQ(outcome(parseWholeCommandLine(c.tail)), c.expected) << "[" << c.tail << "]";
}

}  // namespace
}  // namespace jk
