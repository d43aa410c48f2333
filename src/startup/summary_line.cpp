#include "startup/summary_line.h"

#include <cstddef>
#include <utility>

namespace jk {

namespace {

struct ErrorName {
  int number;
  const char* name;
};

// The meanings of the error numbers a run can end with, as the sysop knows
// them from the error table.
constexpr ErrorName kErrorNames[] = {
    {7, "out of memory"},   {52, "file not found"},  {53, "file not found"}, {57, "I/O error"},
    {58, "name taken"},     {61, "disk full"},       {62, "input past end"}, {64, "bad file name"},
    {67, "too many files"}, {70, "write-protected"}, {75, "access denied"},  {76, "path not found"},
};

std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string errorText(const RunTimeError& error) {
  return "error " + std::to_string(error.number) + " (" + errorName(error.number) + ")";
}

}  // namespace

const char* errorName(int number) {
  for (const ErrorName& entry : kErrorNames)
    if (entry.number == number) return entry.name;
  return "error";
}

std::string summaryLine(const RunResult& result, const std::string& dateTime) {
  const RunSummary& summary = result.summary;
  std::string line = dateTime + " jksysop: ";
  // A log watcher must not take a preview for a night's work.
  if (!result.dryRunPlan.empty()) line += "dry run, nothing changed: ";
  line += count(summary.gamesFound, "game", "games") + " found";
  if (summary.gamesFound == 0 && result.errors.empty()) return line + "; nothing changed";
  // After an error only what was done is told: a count still 0 may be a step
  // the run never reached.
  const bool ended = !result.errors.empty();
  const std::pair<std::size_t, const char*> counts[] = {
      {summary.finishedDeleted, " finished deleted"},
      {summary.renumbered, " renumbered"},
      {summary.inPlay, " in play"},
  };
  if (summary.gamesFound > 0)
    for (const auto& [n, what] : counts)
      if (n > 0 || !ended) line += ", " + std::to_string(n) + what;
  if (!summary.bulletinsWritten.empty())
    line += std::string(summary.bulletinsWritten.size() == 1 ? "; bulletin " : "; bulletins ") +
            listed(summary.bulletinsWritten) + " written";
  if (summary.indexWritten) line += "; index written";
  for (std::size_t i = 0; i < result.errors.size(); ++i)
    line += (i == 0 ? "; ended by " : ", then ") + errorText(result.errors[i]);
  return line;
}

}  // namespace jk
