#include "platform/console_decision.h"

#include <cstdio>
#include <vector>

#include "platform/screen_model.h"

namespace jk {

ConsoleDecision decideConsole(const ConsoleFacts& facts) {
  ConsoleDecision decision;
  if (!facts.terminal) return decision;
  if (!facts.typeKnown) {
    // No TERM, or TERM=dumb, asks for plain text; a name nobody describes is
    // most likely a terminfo entry missing from this system.
    if (!facts.typeName.empty() && facts.typeName != "dumb")
      decision.notice = "the terminal type '" + facts.typeName +
                        "' is not known to this system: writing a plain transcript";
    return decision;
  }
  bool unknownSize = facts.columns == 0 && facts.rows == 0;
  if (unknownSize || (facts.columns >= kScreenColumns && facts.rows >= kScreenRows)) {
    decision.drawsScreens = true;
    return decision;
  }
  decision.notice = "the terminal is " + std::to_string(facts.columns) + " x " +
                    std::to_string(facts.rows) + ", smaller than " +
                    std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
                    ": writing a plain transcript";
  return decision;
}

bool terminalTypeKnown(const std::optional<std::string>& term, const TerminfoPlaces& places,
                       const std::function<bool(const std::string&)>& exists) {
  if (!term || term->empty() || *term == "dumb" || term->find('/') != std::string::npos ||
      *term == "." || *term == "..")
    return false;
  std::vector<std::string> directories;
  auto given = [&](const std::optional<std::string>& d) {
    if (d && !d->empty()) directories.push_back(*d);
  };
  given(places.terminfo);
  if (places.home && !places.home->empty()) directories.push_back(*places.home + "/.terminfo");
  if (places.terminfoDirs) {
    std::string dirs = *places.terminfoDirs;
    for (std::size_t at = 0; at <= dirs.size();) {
      std::size_t end = dirs.find(':', at);
      if (end == std::string::npos) end = dirs.size();
      given(dirs.substr(at, end - at));
      at = end + 1;
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    directories.emplace_back(d);
  // ncurses files entries under their first letter, some systems under its
  // hexadecimal code.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>((*term)[0]));
  for (const std::string& d : directories)
    if (exists(d + "/" + term->substr(0, 1) + "/" + *term) || exists(d + "/" + hex + "/" + *term))
      return true;
  return false;
}

}  // namespace jk
