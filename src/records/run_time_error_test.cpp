#include "records/run_time_error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace jk {
namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The README's table of error numbers is the one the sysop reads: each row's
// name and hint are the program's for its number, and every number the
// program has is a row.
TEST(RunTimeErrorTest, TheReadmeTableIsTheProgramsOwn) {
  std::map<int, std::pair<std::string, std::string>> program;
  for (const RunTimeErrorEntry& entry : kRunTimeErrors)
    program[entry.number] = {entry.name, entry.hint};

  std::ifstream readme(JKSYSOP_README);
  ASSERT_TRUE(readme) << JKSYSOP_README;
  std::map<int, std::pair<std::string, std::string>> documented;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) inTable = line == "## Error numbers";
    if (!inTable || line.size() < 3 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    // | 61 | disk full | "Your Disk is Full!" | what to check |
    std::string cells[3];
    std::size_t at = 1;
    for (std::string& cell : cells) {
      const std::size_t bar = line.find('|', at);
      ASSERT_NE(bar, std::string::npos) << line;
      cell = trimmed(line.substr(at, bar - at));
      at = bar + 1;
    }
    std::string hint = cells[2];
    if (hint.size() >= 2 && hint.front() == '"' && hint.back() == '"')
      hint = hint.substr(1, hint.size() - 2);
    EXPECT_TRUE(documented.emplace(std::stoi(cells[0]), std::pair{cells[1], hint}).second) << line;
  }
  EXPECT_EQ(documented, program);
}

// A number or a host error kind in two rows would lose the second silently:
// each is in one (the lock held by another run has the write-protected
// number, without a row of its own).
TEST(RunTimeErrorTest, EachNumberAndEachHostErrorKindHasOneRow) {
  std::map<int, int> numbers;
  std::map<HostErrorKind, int> kinds;
  for (const RunTimeErrorEntry& entry : kRunTimeErrors) {
    ++numbers[entry.number];
    if (entry.kind != HostErrorKind::None) ++kinds[entry.kind];
  }
  for (auto [number, rows] : numbers) EXPECT_EQ(rows, 1) << number;
  for (int k = 1; k <= static_cast<int>(HostErrorKind::InternalError); ++k) {
    const auto kind = static_cast<HostErrorKind>(k);
    EXPECT_EQ(kinds[kind], kind == HostErrorKind::LockHeld ? 0 : 1) << k;
  }
  EXPECT_EQ(errorNumberOf(HostErrorKind::LockHeld), 70);  // write-protected
}

}  // namespace
}  // namespace jk
