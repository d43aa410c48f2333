/*
 * Puts the record of a run's changes into words, one line for each change. The kind of change
 * picks the phrase and the tense picks only the verb, so a dry run and a real run tell the same
 * change alike. changesDone passes a record through changeLine in the order it holds.
 */
#include "startup/change_list.h"

namespace jk {

std::string changeLine(const RunChange& change, Tense tense) {
  // The verb in the tense asked for, then what was changed.
  auto told = [tense](const char* done, const char* would, const std::string& what) {
    return std::string(tense == Tense::kDone ? done : would) + " " + what;
  };
  // Used only in the deleted and moved lines; a renamed game is told by its two file names alone.
  const std::string players = " (" + change.playerOne + " and " + change.playerTwo + ")";
  switch (change.kind) {
    case RunChange::Kind::kGameDeleted:
      return told("deleted", "would delete", change.file + players);
    case RunChange::Kind::kGameArchived:
      return told("moved", "would move", change.file + players + " to " + change.target);
    case RunChange::Kind::kGameRenamed:
      return told("renamed", "would rename", change.file + " to " + change.target);
    case RunChange::Kind::kSecondNameRemoved:
      return told("removed", "would remove", change.file + ", a second name of " + change.target);
    case RunChange::Kind::kBulletinWritten:
      // Stopped by an error before its end: what is on the disk is not all.
      return told("wrote", "would write",
                  "the bulletin " + change.file + (change.whole ? "" : " only in part"));
    case RunChange::Kind::kCommandRun:
      return told("ran", "would run", change.file + " " + change.target);
    case RunChange::Kind::kWebFileWritten:
      // The target leads here and the file follows it, the reverse of the command's line.
      return told("wrote", "would write", change.target + " " + change.file);
    case RunChange::Kind::kIndexWritten:
      return told("wrote", "would write", "the Index file " + change.file);
  }
  // Reached only when no case matched, since each case returns.
  return "";
}

std::vector<std::string> changesDone(const RunChanges& changes) {
  std::vector<std::string> lines;
  for (const RunChange& change : changes) lines.push_back(changeLine(change, Tense::kDone));
  return lines;
}

}  // namespace jk
