#include "startup/summary_line.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "database/program_state.h"
#include "platform/interruption.h"
#include "records/run_time_error.h"

namespace jk {

namespace {

// The name of a step of the run for the log ("scan", "scoreboard", ...).
const char* stepName(RunStage stage) {
  // In the order of RunStage.
  static constexpr const char* kNames[] = {"directory", "lock",       "config", "credits", "scan",
                                           "purge",     "scoreboard", "index",  "title"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(RunStage::kTitle) + 1);
  return kNames[static_cast<std::size_t>(stage)];
}

// The value of "result": what became of the run, in one word.
const char* resultOf(const RunResult& result) {
  if (result.signal != 0) return "interrupted";
  if (result.dryRun) return "dry-run";
  if (!result.errors.empty()) return "error";
  if (result.summary.scanned && result.summary.gamesFound == 0) return "no-games";
  return "ok";
}

void add(std::string& line, const char* key, const std::string& value) {
  line += std::string(" ") + key + "=" + fieldValue(value);
}

void add(std::string& line, const char* key, std::size_t n) {
  add(line, key, std::to_string(n));
}

}  // namespace

std::string fieldValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  bool quoted = value.empty();
  std::string escaped;  // the value as it is between quotes
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    quoted = quoted || byte <= ' ' || byte == 127 || c == '"' || c == '=';
    // A quote, a backslash, LF, CR and TAB by a letter after a backslash.
    const std::size_t named = std::string_view("\"\\\n\r\t").find(c);
    if (named != std::string_view::npos) {
      escaped += {'\\', "\"\\nrt"[named]};
    } else if (byte < ' ' || byte == 127) {
      escaped += "\\u00";
      escaped += {kHex[byte >> 4], kHex[byte & 15]};
    } else {
      escaped += c;
    }
  }
  return quoted ? "\"" + escaped + "\"" : std::string(value);
}

std::string summaryLine(const RunResult& result, const std::string& dateTime) {
  const RunSummary& summary = result.summary;
  const RunChanges& changes = summary.changes;
  std::string line = dateTime + " jksysop:";
  add(line, "door", result.door);
  add(line, "result", resultOf(result));
  if (!result.errors.empty()) {
    const int number = result.errors.front().number;
    add(line, "error", std::to_string(number));
    add(line, "reason", errorName(number));
  }
  if (!result.errors.empty() || result.signal != 0) add(line, "step", stepName(result.stage));
  if (result.signal != 0) add(line, "signal", signalName(result.signal));
  // Every count, 0 included: what was done, not what a step reached would do.
  add(line, "found", summary.gamesFound);
  add(line, "deleted", countOf(changes, RunChange::Kind::kGameDeleted));
  add(line, "archived", countOf(changes, RunChange::Kind::kGameArchived));
  add(line, "renumbered", countOf(changes, RunChange::Kind::kGameRenamed));
  add(line, "second_names", countOf(changes, RunChange::Kind::kSecondNameRemoved));
  add(line, "in_play", summary.inPlay);
  // Bulletins written whole, each time one was written.
  add(line, "bulletins",
      static_cast<std::size_t>(std::ranges::count_if(changes, [](const RunChange& change) {
        return change.kind == RunChange::Kind::kBulletinWritten && change.whole;
      })));
  add(line, "index",
      countOf(changes, RunChange::Kind::kIndexWritten) > 0 ? "written" : "unchanged");
  // An error after the first one: the Index after a failed bulletin, or one
  // that struck while the error screen was shown.
  if (result.errors.size() > 1) {
    std::string numbers;
    for (std::size_t i = 1; i < result.errors.size(); ++i)
      numbers.append(i == 1 ? "" : ",").append(std::to_string(result.errors[i].number));
    add(line, "later_errors", numbers);
  }
  return line;
}

std::string stopDone(const RunResult& result) {
  if (result.dryRun) return "a dry run: nothing was changed";
  const RunChanges& changes = result.summary.changes;
  const bool indexWritten = countOf(changes, RunChange::Kind::kIndexWritten) > 0;
  if (result.stage == RunStage::kTitle)
    return "the night's work was done before it: nothing is left to do";
  if (changes.empty()) return "nothing was changed: run jksysop again";
  if (indexWritten && result.stage == RunStage::kIndex)
    return "the Game files were renumbered, the bulletins written and the Index rebuilt: nothing "
           "is left to do";
  if (indexWritten)
    return "the Game files were renumbered and the Index rebuilt for them, but the bulletins may "
           "not all be written: run jksysop again to write them";
  // After the renumbering the stop path rebuilds the Index; without it, that
  // rebuild failed.
  if (result.stage == RunStage::kScoreboard || result.stage == RunStage::kIndex)
    return "the Game files were renumbered but the Index could not be rebuilt for them: run "
           "jksysop again";
  return std::string("it stopped in the ") + stepName(result.stage) +
         " with the renumbering unfinished and the old Index in place: run jksysop again to "
         "finish it";
}

}  // namespace jk
