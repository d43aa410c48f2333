#include "startup/change_list.h"

#include <cstddef>
#include <string_view>

namespace jk {

namespace {

struct Verb {
  const char* done;
  const char* would;
};

const char* verbOf(const RunChange& change, Tense tense) {
  Verb verb{"", ""};
  switch (change.kind) {
    case RunChange::Kind::kGameDeleted:
      verb = {"deleted", "would delete"};
      break;
    case RunChange::Kind::kGameArchived:
      verb = {"moved", "would move"};
      break;
    case RunChange::Kind::kGameRenamed:
      verb = {"renamed", "would rename"};
      break;
    case RunChange::Kind::kSecondNameRemoved:
      verb = {"removed", "would remove"};
      break;
    case RunChange::Kind::kBulletinWritten:
    case RunChange::Kind::kWebFileWritten:
    case RunChange::Kind::kIndexWritten:
      verb = {"wrote", "would write"};
      break;
    case RunChange::Kind::kCommandRun:
      verb = {"ran", "would run"};
      break;
  }
  return tense == Tense::kDone ? verb.done : verb.would;
}

constexpr std::size_t kBulletinLinesShown = 12;

// A file's lines without their CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The change's line, then the file's lines as the overlay holds them after
// the run (shown: how many); a web file is told by its size alone, its lines
// being no bulletin's.
void planFile(std::vector<std::string>& plan, std::string line, OverlayFileSystem& overlay,
              const std::string& path, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) {
    plan.push_back(line);
    return;
  }
  if (shown == 0) {
    plan.push_back(line + " (" + std::to_string(bytes.size()) + " bytes)");
    return;
  }
  std::vector<std::string> lines = linesOf(bytes);
  plan.push_back(line + " (" + std::to_string(lines.size()) +
                 (lines.size() == 1 ? " line" : " lines") +
                 (lines.size() > shown ? "), beginning:" : "):"));
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) plan.push_back("    " + lines[i]);
}

}  // namespace

std::string changeLine(const RunChange& change, Tense tense) {
  std::string line = verbOf(change, tense);
  line += ' ';
  const std::string players = change.playerOne + " and " + change.playerTwo;
  switch (change.kind) {
    case RunChange::Kind::kGameDeleted:
      line += change.file + " (" + players + ")";
      break;
    case RunChange::Kind::kGameArchived:
      line += change.file + " (" + players + ") to " + change.target;
      break;
    case RunChange::Kind::kGameRenamed:
      line += change.file + " to " + change.target;
      break;
    case RunChange::Kind::kSecondNameRemoved:
      line += change.file + ", a second name of " + change.target;
      break;
    case RunChange::Kind::kBulletinWritten:
      line += "the bulletin " + change.file;
      // Stopped by an error before its end: what is on the disk is not all.
      if (!change.whole) line += " only in part";
      break;
    case RunChange::Kind::kCommandRun:
      line += change.file + " " + change.target;
      break;
    case RunChange::Kind::kWebFileWritten:
      line += change.target + " " + change.file;
      break;
    case RunChange::Kind::kIndexWritten:
      line += "the Index file " + change.file;
      break;
  }
  return line;
}

std::vector<std::string> changesDone(const RunChanges& changes) {
  std::vector<std::string> lines;
  for (const RunChange& change : changes) lines.push_back(changeLine(change, Tense::kDone));
  return lines;
}

std::vector<std::string> dryRunPlan(const RunChanges& changes,
                                    const std::vector<RunTimeError>& errors,
                                    OverlayFileSystem& overlay) {
  std::vector<std::string> plan = {"Dry run: nothing was changed. What a real run would do:"};
  if (changes.empty()) plan.push_back("  would change nothing");
  std::vector<std::string> shown;
  for (const RunChange& change : changes) {
    std::string line = "  " + changeLine(change, Tense::kWould);
    if (change.kind == RunChange::Kind::kIndexWritten) {
      planFile(plan, line, overlay, change.file, static_cast<std::size_t>(-1));
    } else if (change.kind == RunChange::Kind::kWebFileWritten) {
      planFile(plan, line, overlay, change.file, 0);
    } else if (change.kind == RunChange::Kind::kBulletinWritten) {
      // A bulletin written twice (both paths the same) is shown once, as it
      // ends up.
      bool again = false;
      for (const std::string& s : shown) again = again || s == change.file;
      shown.push_back(change.file);
      if (again)
        plan.push_back(line);
      else
        planFile(plan, line, overlay, change.file, kBulletinLinesShown);
    } else {
      plan.push_back(line);
    }
  }
  if (!errors.empty()) {
    const RunTimeError& error = errors.front();
    plan.push_back("  would end with error " + std::to_string(error.number) + " " +
                   error.operation + " " + error.path +
                   (error.reason.empty() ? "" : ": " + error.reason));
  }
  return plan;
}

}  // namespace jk
