#include "startup/change_list.h"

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

}  // namespace jk
