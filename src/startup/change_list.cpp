#include "startup/change_list.h"

#include <cstddef>
#include <string_view>

#include "platform/code_page_437.h"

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

// A file's lines without their CR LF, each shown as the PC shows it.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(toUtf8(std::string_view(bytes).substr(at, end - at)));
    at = end + 2;
  }
  return lines;
}

// The file's lines as the overlay holds them after the run, below its change.
std::string fileLines(OverlayFileSystem& overlay, const std::string& path, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) return "\n";
  std::vector<std::string> lines = linesOf(bytes);
  std::string text = " (" + std::to_string(lines.size()) +
                     (lines.size() == 1 ? " line" : " lines") +
                     (lines.size() > shown ? "), beginning:\n" : "):\n");
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) text += "    " + lines[i] + "\n";
  return text;
}

}  // namespace

std::string changeLine(const RunChange& change, Tense tense) {
  std::string line = verbOf(change, tense);
  line += ' ';
  const std::string players = toUtf8(change.playerOne) + " and " + toUtf8(change.playerTwo);
  switch (change.kind) {
    case RunChange::Kind::kGameDeleted:
      line += toUtf8(change.file) + " (" + players + ")";
      break;
    case RunChange::Kind::kGameArchived:
      line += toUtf8(change.file) + " (" + players + ") to " + toUtf8(change.target);
      break;
    case RunChange::Kind::kGameRenamed:
      line += toUtf8(change.file) + " to " + toUtf8(change.target);
      break;
    case RunChange::Kind::kSecondNameRemoved:
      line += toUtf8(change.file) + ", a second name of " + toUtf8(change.target);
      break;
    case RunChange::Kind::kBulletinWritten:
      line += "the bulletin " + toUtf8(change.file);
      // Stopped by an error before its end: what is on the disk is not all.
      if (!change.whole) line += " only in part";
      break;
    case RunChange::Kind::kCommandRun:
      line += toUtf8(change.file) + " " + toUtf8(change.target);
      break;
    case RunChange::Kind::kIndexWritten:
      line += "the Index file " + toUtf8(change.file);
      break;
  }
  return line;
}

std::string changesDone(const RunChanges& changes) {
  std::string text;
  for (const RunChange& change : changes) text += changeLine(change, Tense::kDone) + "\n";
  return text;
}

std::string dryRunPlan(const RunChanges& changes, const std::vector<RunTimeError>& errors,
                       OverlayFileSystem& overlay) {
  std::string plan = "Dry run: nothing was changed. What a real run would do:\n";
  if (changes.empty()) plan += "  would change nothing\n";
  std::vector<std::string> shown;
  for (const RunChange& change : changes) {
    plan += "  " + changeLine(change, Tense::kWould);
    if (change.kind == RunChange::Kind::kIndexWritten) {
      plan += fileLines(overlay, change.file, static_cast<std::size_t>(-1));
    } else if (change.kind == RunChange::Kind::kBulletinWritten) {
      // A bulletin written twice (both paths the same) is shown once, as it
      // ends up.
      bool again = false;
      for (const std::string& s : shown) again = again || s == change.file;
      shown.push_back(change.file);
      plan += again ? "\n" : fileLines(overlay, change.file, kBulletinLinesShown);
    } else {
      plan += "\n";
    }
  }
  if (!errors.empty()) {
    const RunTimeError& error = errors.front();
    plan += "  would end with error " + std::to_string(error.number) + " " + error.operation + " " +
            toUtf8(error.path) + (error.reason.empty() ? "" : ": " + error.reason) + "\n";
  }
  return plan;
}

}  // namespace jk
