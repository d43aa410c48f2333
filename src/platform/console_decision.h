#pragma once

#include <functional>
#include <optional>
#include <string>

namespace jk {

// The screens need a terminal that moves its cursor and holds all of the PC's
// 80 x 25: anything less gets the plain transcript, as a file or a pipe does.
struct ConsoleFacts {
  bool terminal = false;  // standard output is a terminal (a console)
  bool typeKnown = true;  // the terminal's type is one the system describes
  std::string typeName;   // as TERM gives it, for the notice
  int columns = 0;        // the window's size; 0 x 0 is unknown, taken as enough
  int rows = 0;
};

struct ConsoleDecision {
  bool drawsScreens = false;
  // Why a terminal gets the transcript, for one line on standard error; empty
  // when the output is no terminal at all or when the screens are drawn.
  std::string notice;
};

ConsoleDecision decideConsole(const ConsoleFacts& facts);

// Whether TERM names a terminal that can draw: set, not empty, not "dumb",
// and described by a terminfo entry (as x/xterm or 78/xterm) in one of the
// directories the curses library searches. exists: whether a file exists.
struct TerminfoPlaces {
  std::optional<std::string> terminfo;      // $TERMINFO
  std::optional<std::string> terminfoDirs;  // $TERMINFO_DIRS, colon-separated
  std::optional<std::string> home;          // $HOME
};
bool terminalTypeKnown(const std::optional<std::string>& term, const TerminfoPlaces& places,
                       const std::function<bool(const std::string&)>& exists);

}  // namespace jk
