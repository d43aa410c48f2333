#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace jk {

// One change that a run made to the disk (in a dry run: to the overlay that
// stands for it), noted by the stage that made it, once it was made. The list
// of them, in the order they were made, is what -v tells after a real run and
// what a dry run's plan says a real run would do: the two are told from this
// one record, so they cannot disagree.
struct RunChange {
  enum class Kind {
    kGameDeleted,        // file: the Game file; the players
    kGameArchived,       // file: the Game file; the players; target: where it went
    kGameRenamed,        // file: the old name; target: the new one
    kSecondNameRemoved,  // file: the name removed; target: the name the game keeps
    kBulletinWritten,    // file: the bulletin's path; whole once it is complete
    kCommandRun,         // file: the program; target: its arguments, between blanks
    kWebFileWritten,     // file: its path; target: what it is ("the web page")
    kIndexWritten,       // file: the Index file
  };
  // Every member has a default, so that a change is made by naming only
  // what it has ({.kind = ..., .file = ...}).
  Kind kind = Kind::kGameDeleted;
  std::string file{};
  std::string target{};
  std::string playerOne{};
  std::string playerTwo{};
  // A bulletin is noted when it is created, as it is truncated then; it is
  // whole once its report and hall of fame are in it, and stays partial when
  // the run ended before that.
  bool whole = true;
};

using RunChanges = std::vector<RunChange>;

inline std::size_t countOf(const RunChanges& changes, RunChange::Kind kind) {
  return static_cast<std::size_t>(std::ranges::count(changes, kind, &RunChange::kind));
}

// A bulletin just created: partial until it is marked whole.
inline void noteBulletinBegun(RunChanges& changes, const std::string& path) {
  changes.push_back({.kind = RunChange::Kind::kBulletinWritten, .file = path, .whole = false});
}

// The bulletin begun last under that path is complete.
inline void noteBulletinWhole(RunChanges& changes, const std::string& path) {
  const auto begun = std::find_if(changes.rbegin(), changes.rend(), [&path](const RunChange& c) {
    return c.kind == RunChange::Kind::kBulletinWritten && c.file == path;
  });
  if (begun != changes.rend()) begun->whole = true;
}

}  // namespace jk
