/*
 * Decides whether the output gets drawn screens or a plain transcript. terminalTypeKnown looks for
 * a terminfo entry through the caller's exists function, and decideConsole weighs facts already
 * gathered, so neither touches the host itself.
 */
#include "platform/console_decision.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/screen_model.h"

namespace jk {

ConsoleDecision decideConsole(const ConsoleFacts& facts) {
  if (!facts.terminal) return {};
  if (!facts.typeKnown) {
    // No TERM, or TERM=dumb, asks for plain text; a name nobody describes is
    // most likely a terminfo entry missing from this system.
    if (facts.typeName.empty() || facts.typeName == "dumb") return {};
    return {false, "the terminal type '" + facts.typeName +
                       "' is not known to this system: writing a plain transcript"};
  }
  // Only 0 x 0 counts as unknown; a single zero is a size that is too small.
  bool unknownSize = facts.columns == 0 && facts.rows == 0;
  if (unknownSize || (facts.columns >= kScreenColumns && facts.rows >= kScreenRows))
    return {true, ""};
  return {false, "the terminal is " + std::to_string(facts.columns) + " x " +
                     std::to_string(facts.rows) + ", smaller than " +
                     std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
                     ": writing a plain transcript"};
}

bool terminalTypeKnown(const std::optional<std::string>& term, const TerminfoPlaces& places,
                       const std::function<bool(const std::string&)>& exists) {
  // The name becomes part of a path below, so one with a slash, or one that is itself a directory
  // step, is refused.
  if (!term || term->empty() || *term == "dumb" || term->find('/') != std::string::npos ||
      *term == "." || *term == "..")
    return false;
  std::vector<std::string> directories;
  auto given = [&](const std::optional<std::string>& d) {
    if (d && !d->empty()) directories.push_back(*d);
  };
  given(places.terminfo);
  if (places.home && !places.home->empty()) directories.push_back(*places.home + "/.terminfo");
  std::istringstream dirs(places.terminfoDirs.value_or(""));
  // An empty part between two colons is dropped by given().
  for (std::string d; std::getline(dirs, d, ':');) given(d);
  directories.insert(directories.end(), {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"});
  // ncurses files entries under their first letter, some systems under its
  // hexadecimal code.
  char hex[3];
  // For "xterm" this is "78". The cast keeps a byte above 127 from being sign-extended into more
  // than two digits.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>((*term)[0]));
  for (const std::string& d : directories)
    if (exists(d + "/" + term->substr(0, 1) + "/" + *term) || exists(d + "/" + hex + "/" + *term))
      return true;
  return false;
}

}  // namespace jk
