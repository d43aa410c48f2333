#include "platform/host_platform.h"

#include <cstdio>
#include <sstream>

#include "platform/code_page_437.h"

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
  for (std::string d; std::getline(dirs, d, ':');) given(d);
  directories.insert(directories.end(), {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"});
  // ncurses files entries under their first letter, some systems under its
  // hexadecimal code.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>((*term)[0]));
  for (const std::string& d : directories)
    if (exists(d + "/" + term->substr(0, 1) + "/" + *term) || exists(d + "/" + hex + "/" + *term))
      return true;
  return false;
}

namespace {

// A quiet run shows nothing; a console that shows no screens gets the transcript.
std::unique_ptr<ScreenOutput> outputOf(bool quiet, std::unique_ptr<ScreenOutput>& drawing,
                                       const std::function<HostError(std::string_view)>& write) {
  if (quiet) return std::make_unique<ScreenOutput>();
  if (drawing) return std::move(drawing);
  return std::make_unique<TranscriptOutput>(write);
}

}  // namespace

HostPlatform::HostPlatform(Parts parts, bool quiet)
    : output_(outputOf(quiet, parts.drawing, parts.writeOutput)), host_(std::move(parts)) {}

void HostPlatform::writeOutputLine(std::string_view line) {
  // After a failure nothing more is written: what comes later would follow a gap.
  if (outputFailure()) return;
  if (HostError e = host_.writeOutput(toUtf8(line) + '\n')) outputFailure_ = e.reason;
}

std::optional<std::string> HostPlatform::outputFailure() const {
  if (auto* transcript = dynamic_cast<const TranscriptOutput*>(output_.get()))
    if (transcript->failure()) return transcript->failure();
  return outputFailure_;
}

}  // namespace jk
