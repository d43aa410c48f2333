#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "database/game_files.h"
#include "platform/platform.h"
#include "records/configuration.h"
#include "records/files.h"

namespace jk {

constexpr const char* kVersionText = "Jumpking Ver 3.0";
// The escape byte that begins the ANSI bulletin's colour sequences.
constexpr const char* kEsc = "\x1b";

// A bulletin merge whose command interpreter ended with a non-zero status.
struct FailedMerge {
  std::string bulletinPath;
  int exitStatus = 0;
};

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

// What a run did, for the log's summary line and the list of its changes.
struct RunSummary {
  bool scanned = false;  // the run got as far as the scan
  std::size_t gamesFound = 0;
  std::size_t inPlay = 0;
  // Every change to the disk, in the order it was made.
  RunChanges changes;
};

// The state that every stage shares, owned by the run sequence: the channels
// and the file system they are opened through, the rest of the platform, and
// what the stages hand on. It lives here, beside the Game files it holds,
// because this is the lowest layer that knows a Game file: the scan, in this
// layer, fills it, and the stages, the error screen (console/) and the run
// sequence (startup/) above are handed it.
struct ProgramState : ChannelState {
  explicit ProgramState(Platform& p) : ChannelState(p.files), platform(p) {}

  // The screen, the clock, the speaker, the command interpreter and the
  // environment; files are reached through the channels.
  Platform& platform;

  Configuration configuration;
  // The Game files the scan found, in the order of their numbers; from the
  // purge on, only the games still in play: the kept-games table.
  std::vector<GameFile> games;
  // Bulletins left without the hall of fame because the command interpreter
  // could not be started.
  std::vector<std::string> unmergedBulletins;
  // Merges that the command interpreter reported as failed; the run goes on
  // and only warns.
  std::vector<FailedMerge> failedMerges;
  // Lines for standard error that do not end the run.
  std::vector<std::string> warnings;
  RunSummary summary;
  // Finished games are moved here instead of deleted, when it is set.
  std::string archiveDirectory;
  // A finished game whose Game file is younger than this many days is kept.
  int minimumAgeDays = 0;
  // After the bulletins, the web page and the standings are written here,
  // when set.
  std::string webPagePath;
  std::string standingsPath;
  // The run goes to an overlay that stands for the disk: what the console
  // says must not claim that anything was changed.
  bool dryRun = false;
};

}  // namespace jk
