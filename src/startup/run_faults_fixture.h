#pragma once

// Whole runs on a rich door directory with a failure at every file operation
// in turn, and a crash after every operation in turn: whatever fails and
// wherever, no Game file is lost, duplicated or changed, and the Index file is
// the old one or the new one, whole. The loops run over any door that can be
// made afresh for each run: the in-memory fake, or the host's disk; the crash
// loop also with an archive on another file system, where it stops the run
// inside the operations that make files too.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/game_file_fixture.h"
#include "database/game_files.h"
#include "platform/fake/fake_platform.h"
#include "platform/interruption.h"
#include "records/run_time_error.h"
#include "records/run_time_error_fixture.h"
#include "startup/run_sequence_fixture.h"

namespace jk {

using DoorFiles = std::map<std::string, std::string>;  // name -> bytes

// A door directory made afresh for each run, with the platform the run uses.
class FaultDoor {
 public:
  virtual ~FaultDoor() = default;
  // Throws the last door away and makes a new one holding these files, and
  // its archive (when it has one) holding those.
  virtual FakePlatform& start(const DoorFiles& files, const DoorFiles& archived = {}) = 0;
  // Every file of the current door.
  virtual DoorFiles contents() = 0;
  // The archive directory on another file system than the door's, as the run
  // is given it; empty when this door has none.
  virtual std::string archive() const { return {}; }
  // Every file of the current archive.
  virtual DoorFiles archiveContents() { return {}; }
  // Called once each step inside an operation that makes a file (a copy to
  // another file system, a replacement) has taken its effect; empty stops it.
  virtual void afterStep(std::function<void()> step) = 0;
  // Adds bytes at the end of a file of the door, as another program would.
  virtual void append(const std::string& name, const std::string& bytes) = 0;
  // Files the run left open.
  virtual int openHandles() = 0;
};

// The in-memory door, its archive (when it has one) on another volume.
class FakeDoor : public FaultDoor {
 public:
  explicit FakeDoor(bool withArchive = false) : withArchive_(withArchive) {}
  FakePlatform& start(const DoorFiles& files, const DoorFiles& archived = {}) override {
    fake_ = std::make_unique<FakePlatform>();
    for (const auto& [name, bytes] : files) fake_->files.add(name, bytes);
    if (withArchive_) {
      fake_->files.addDirectory(kArchive);
      fake_->files.otherVolumeDirectories.insert(kArchive);
      for (const auto& [name, bytes] : archived) fake_->files.add(inArchive(name), bytes);
    }
    return *fake_;
  }
  DoorFiles contents() override {
    DoorFiles files;
    for (const auto& [name, file] : fake_->files.files())
      if (name.find('/') == std::string::npos) files[name] = file.bytes;
    return files;
  }
  std::string archive() const override { return withArchive_ ? kArchive : ""; }
  DoorFiles archiveContents() override {
    DoorFiles files;
    for (const auto& [name, file] : fake_->files.files())
      if (name.rfind(inArchive(""), 0) == 0) files[name.substr(inArchive("").size())] = file.bytes;
    return files;
  }
  void afterStep(std::function<void()> step) override {
    if (step)
      fake_->files.afterCopyStep = [step](const std::string&) { step(); };
    else
      fake_->files.afterCopyStep = nullptr;
  }
  void append(const std::string& name, const std::string& bytes) override {
    fake_->files.file(name).bytes += bytes;
  }
  int openHandles() override { return fake_->files.openHandles(); }

 private:
  static constexpr const char* kArchive = "ARC";
  static std::string inArchive(const std::string& name) {
    return std::string(kArchive) + "/" + name;
  }

  bool withArchive_;
  std::unique_ptr<FakePlatform> fake_;
};

namespace faults {

inline constexpr const char* kOldIndex =
    " 2 \r\n\"old\",\"index\",\"PL1\",\" 1\"\r\n\"x\",\"y\",\"\",\" 2\"\r\n";
inline constexpr const char* kHallOfFame = "1. Player 1\r\n";
inline constexpr const char* kPlainBulletin = "BLT5.TXT";
inline constexpr const char* kAnsiBulletin = "BLT5.ANS";

struct Game {
  std::string name;
  std::string bytes;
  bool finished;
};

// Up to count Game files between 1 and 130, a fifth of them finished, with gaps.
inline std::vector<Game> richGames(int count) {
  std::vector<Game> games;
  for (int n = 1; n <= 130 && static_cast<int>(games.size()) < count; ++n) {
    if (n % 6 == 3) continue;  // a gap
    int status = n % 5 == 0 ? 4 : n % 3;
    std::string bytes = "Player " + std::to_string(n) + "\r\n" +
                        (n % 7 == 0 ? std::string("**") : "Rival " + std::to_string(n)) + "\r\n" +
                        std::to_string(status) + ",0,0,0," + std::to_string(n * 3) +
                        "\r\nline four of " + std::to_string(n) + "\r\nline five\r\nITEM\r\n";
    for (int row = 0; row < 8; ++row) bytes += "0,1,0,1,0,1,0,1\r\n";
    games.push_back({gameFileName(static_cast<float>(n)), bytes, status == 4});
  }
  return games;
}

inline DoorFiles doorFiles(const std::vector<Game>& games) {
  DoorFiles files;
  files["JUMPKING.CFG"] = configFileBytes("130", kPlainBulletin);
  files["JUMPKING.SCR"] = "\x1b[0;36mHall of fame\r\n" + std::string(kHallOfFame) +
                          "\x1a"
                          "after the end";
  files["JUMPKING.NDX"] = kOldIndex;
  for (const Game& g : games) files[g.name] = g.bytes;
  return files;
}

// The Game files and the Index file: what a run must leave the same.
inline DoorFiles gameAndIndexFiles(const DoorFiles& files) {
  DoorFiles kept;
  for (const auto& [name, bytes] : files)
    if (isGameFileName(name) || name == "JUMPKING.NDX") kept[name] = bytes;
  return kept;
}

inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A replacement written beside its target and never put in place.
inline bool isReplacementFile(const std::string& name) {
  return !name.empty() && name[0] == '.' && name.find(kReplacementSuffix) != std::string::npos;
}

// The web page and the standings that yesterday's run left, for runs that
// write them anew.
inline constexpr const char* kOldPage = "<!DOCTYPE html>\n<title>yesterday</title>\n";
inline constexpr const char* kOldStandings = "{\"runAt\": \"yesterday\"}\n";

inline RunOptions webOptions() {
  RunOptions options;
  options.webPagePath = "page.html";
  options.standingsPath = "standings.json";
  return options;
}

// A name the archive gives a game: YYYYMMDD-HHMMSS, perhaps -N, then
// -JUMPKING.nnn.
inline bool isArchiveName(const std::string& name) {
  auto digitsAt = [&](std::size_t at, std::size_t count) {
    return name.size() >= at + count &&
           name.substr(at, count).find_first_not_of("0123456789") == std::string::npos;
  };
  if (name.size() < 16 + 12 || !digitsAt(0, 8) || name[8] != '-' || !digitsAt(9, 6) ||
      name[15] != '-' || !isGameFileName(name.substr(name.size() - 12)))
    return false;
  std::string middle = name.substr(16, name.size() - 12 - 16);  // "" or "N-"
  return middle.empty() || (middle.size() >= 2 && middle.back() == '-' &&
                            middle.find_first_not_of("0123456789") == middle.size() - 1);
}

// Every run moves the finished games into the door's archive.
inline RunOptions archiving(const FaultDoor& door) {
  RunOptions options;
  options.archiveDirectory = door.archive();
  return options;
}

// Queries whose failure a stage may pass over, going on without the answer.
inline bool isQuery(const std::string& operation) {
  return operation.rfind("identify ", 0) == 0 || operation.rfind("locate ", 0) == 0;
}

// The part of a loop's turns that one test takes: every count-th turn from
// the index-th on, so that the shards of a loop, run side by side, share its
// cases evenly (a later turn runs longer) and together take each one once.
struct Shard {
  int index = 0;
  int count = 1;
  bool takes(int turn) const { return (turn - 1) % count == index; }
};

// A loop's shards as the tests' parameter.
inline constexpr int kShards = 4;
inline auto everyShard() {
  return ::testing::Range(0, kShards);
}
inline std::string shardName(const ::testing::TestParamInfo<int>& info) {
  return "shard" + std::to_string(info.param);
}

// The loops over one door, measured against one clean run on it.
class RunFaults {
 public:
  // With the options' web page and standings, each there from yesterday;
  // with an archive (archiving), every run moves the finished games into it.
  // Each loop takes the shard's turns alone.
  RunFaults(FaultDoor& door, int gameCount, RunOptions options = {}, Shard shard = {})
      : door_(door), games_(richGames(gameCount)), options_(std::move(options)), shard_(shard) {
    EXPECT_EQ(static_cast<int>(games_.size()), gameCount) << "the door's numbers hold fewer games";
    FakePlatform& clean = door_.start(startFiles());
    door_.afterStep([this] { ++cleanSteps_; });
    RunResult result = run(clean.platform, options_);
    door_.afterStep({});
    EXPECT_EQ(result.exitStatus, 0);
    checkArchive(door_.contents(), door_.archiveContents(), "the clean run", true);
    cleanLog_ = clean.faults.log();
    DoorFiles after = door_.contents();
    cleanIndex_ = after["JUMPKING.NDX"];
    for (const auto& [name, bytes] : after)
      if (isGameFileName(name)) newNameOf_[bytes] = name;
    cleanFiles_ = gameAndIndexFiles(after);
    for (const auto& [path, old] : outputs()) {
      cleanOutputs_[path] = after[path];
      EXPECT_NE(after[path], old) << path << " was not written";
    }
  }

  int cleanOperations() const { return static_cast<int>(cleanLog_.size()); }
  // Steps inside the operations of the clean run that made files.
  int cleanSteps() const { return cleanSteps_; }

  // Every operation of the clean run fails in turn, once, with each number
  // that can come from it; then every one fails from its turn on.
  void failEachOperation() {
    int runs = 0;
    for (int k = 1; k <= cleanOperations() + 1; ++k) {
      if (!shard_.takes(k)) continue;
      // Until it fails, a run does what the clean run did: operation k is the
      // same, and decides which failures apply to it.
      std::string operation = k <= cleanOperations() ? cleanLog_[k - 1] : "";
      bool opens = operation.rfind("open", 0) == 0 || operation.rfind("delete", 0) == 0 ||
                   operation.rfind("rename", 0) == 0;
      std::vector<int> numbers = {61, 75, 57};
      if (opens) numbers.push_back(53);
      if (operation.rfind("rename", 0) == 0) numbers.push_back(58);
      numbers.push_back(-57);  // 57 from operation k on: the disk went away

      for (int number : numbers) {
        FakePlatform& fake = door_.start(startFiles());
        int error = number < 0 ? -number : number;
        if (number < 0)
          fake.faults.failFrom(k, hostErrorKindNumbered(error));
        else
          fake.faults.failOperation(k, hostErrorKindNumbered(error));
        RunResult result = run(fake.platform, options_);
        ++runs;
        std::string what = "operation " + std::to_string(k) + " (" + operation + ") failing " +
                           (number < 0 ? "from then on " : "") + "with " + std::to_string(error);
        EXPECT_EQ(door_.openHandles(), 0) << what;
        EXPECT_EQ(fake.faults.openHandles(), 0) << what;
        DoorFiles files = door_.contents();
        for (const auto& [name, bytes] : files)
          EXPECT_FALSE(isReplacementFile(name)) << what << ": left " << name;
        // A Game file passed by as missing is left out of that run's numbering.
        checkGameFiles(files, what, number != 53);
        if (::testing::Test::HasFatalFailure()) return;
        if (number == 53) continue;  // passed by: the run goes on with what it found
        if (fake.faults.faultFired() && isQuery(operation))
          EXPECT_TRUE(result.exitStatus == 0 || result.exitStatus == error) << what;
        else
          EXPECT_EQ(result.exitStatus, fake.faults.faultFired() ? error : 0) << what;
        const std::string& index = files["JUMPKING.NDX"];
        EXPECT_TRUE(index == kOldIndex || index == cleanIndex_) << what;
        checkOutputs(files, what);
        if (result.exitStatus != 0) {
          EXPECT_NE(
              fake.screen.printed.find("Oops!  Error  " + std::to_string(error) + " Occurred!"),
              std::string::npos)
              << what;
          // A new Index only once the renumbering is complete: after a failed
          // scoreboard it still describes the Game files as they now are.
          if (index != kOldIndex) {
            EXPECT_EQ(gameAndIndexFiles(files), cleanFiles_)
                << what << ": new Index over an unfinished renumbering";
          }
        }
      }
    }
    ::testing::Test::RecordProperty("runs", runs);
    std::cout << "fault injection: " << cleanOperations() << " operations, " << runs
              << " failing runs\n";
  }

  // A crash after every operation in turn, and then after every step inside
  // the operations that make files, then a clean run on what it left, which
  // ends as an uninterrupted run does, with nothing of the crash left over.
  void crashAfterEachOperation() {
    for (int k = 1; k <= cleanOperations() + cleanSteps_; ++k) {
      if (!shard_.takes(k)) continue;
      FakePlatform& fake = door_.start(startFiles());
      std::string what;
      int stepsSeen = 0;
      if (k <= cleanOperations()) {
        fake.faults.crashAfter(k);
        what = "a crash after operation " + std::to_string(k) + " (" + cleanLog_[k - 1] + ")";
      } else {
        const int step = k - cleanOperations();
        door_.afterStep([&stepsSeen, step] {
          if (++stepsSeen == step) throw SimulatedCrash{};
        });
        what = "a crash after step " + std::to_string(step) + " inside an operation";
      }
      EXPECT_THROW(run(fake.platform, options_), SimulatedCrash) << what;
      door_.afterStep({});
      DoorFiles crashed = door_.contents();
      DoorFiles archived = door_.archiveContents();
      checkGameFiles(crashed, what, true);
      checkArchive(crashed, archived, what, false);
      if (::testing::Test::HasFatalFailure()) return;
      const std::string& index = crashed["JUMPKING.NDX"];
      ASSERT_TRUE(index == kOldIndex || index == cleanIndex_) << what;
      checkOutputs(crashed, what);

      FakePlatform& again = door_.start(crashed, archived);
      ASSERT_EQ(run(again.platform, options_).exitStatus, 0) << "after " << what;
      DoorFiles after = door_.contents();
      ASSERT_EQ(gameAndIndexFiles(after), cleanFiles_) << "after " << what;
      for (const auto& [name, bytes] : after)
        ASSERT_FALSE(isReplacementFile(name)) << "after " << what << ": left " << name;
      checkArchive(after, door_.archiveContents(), what + " and a clean run", true);
      if (::testing::Test::HasFailure()) return;
    }
  }

  // Memory runs out at every operation in turn (std::bad_alloc from the
  // host), once and from then on: the run ends with error 7 through the
  // error handler, with no file left open, nothing lost and the Index the old
  // one or the new one. Once the renumbering is complete, and until the Index
  // step, the Index is rebuilt first, unless memory stays exhausted.
  void exhaustMemoryAtEachOperation() {
    const auto [renumbered, indexStep] = renumberingAndIndexStep();
    for (int k = 1; k <= cleanOperations(); ++k) {
      if (!shard_.takes(k)) continue;
      for (bool onward : {false, true}) {
        FakePlatform& fake = door_.start(doorFiles(games_));
        fake.faults.exhaustMemoryAt(k, onward);
        std::string what = "memory running out at operation " + std::to_string(k) + " (" +
                           cleanLog_[k - 1] + ")" + (onward ? " for good" : "");
        RunResult result;
        try {
          result = run(fake.platform, "");
        } catch (const std::bad_alloc&) {
          ADD_FAILURE() << what << ": std::bad_alloc left the run";
          return;
        }
        EXPECT_EQ(result.exitStatus, 7) << what;
        ASSERT_FALSE(result.errors.empty()) << what;
        EXPECT_EQ(result.errors[0].number, 7) << what;
        EXPECT_NE(fake.screen.printed.find("Oops!  Error  7 Occurred!"), std::string::npos) << what;
        EXPECT_EQ(door_.openHandles(), 0) << what;
        EXPECT_EQ(fake.faults.openHandles(), 0) << what;
        DoorFiles files = door_.contents();
        for (const auto& [name, bytes] : files)
          EXPECT_FALSE(isReplacementFile(name)) << what << ": left " << name;
        checkGameFiles(files, what, true);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string& index = files["JUMPKING.NDX"];
        if (k > renumbered && k < indexStep && !onward)
          EXPECT_EQ(gameAndIndexFiles(files), cleanFiles_) << what;
        else
          EXPECT_TRUE(index == kOldIndex || index == cleanIndex_) << what;
        if (index != kOldIndex) {
          EXPECT_EQ(gameAndIndexFiles(files), cleanFiles_) << what;
        }
      }
    }
  }

  // A signal is noted before every operation in turn: the run stops at once
  // (128 + the signal), with no file left open and nothing lost; once the
  // renumbering is complete the Index is rebuilt before it stops, whatever
  // step the signal came in.
  void interruptAtEachOperation() {
    const auto [renumbered, indexStep] = renumberingAndIndexStep();
    for (int k = 1; k <= cleanOperations(); ++k) {
      if (!shard_.takes(k)) continue;
      FakePlatform& fake = door_.start(doorFiles(games_));
      volatile std::sig_atomic_t signal = 0;
      fake.faults.beforeOperation = [&signal, k](int operation, const std::string&) {
        if (operation == k) signal = 15;
      };
      InterruptibleFileSystem interruptible(fake.faults, signal);
      InterruptibleClock clock(fake.clock, signal);
      InterruptibleCommandInterpreter commands(fake.commandFaults, signal);
      Platform platform{interruptible, fake.screen, clock,
                        fake.speaker,  commands,    fake.environment};
      std::string what =
          "a signal at operation " + std::to_string(k) + " (" + cleanLog_[k - 1] + ")";
      const RunResult result = run(platform, "");
      EXPECT_EQ(result.signal, 15) << what;
      EXPECT_EQ(result.exitStatus, 128 + 15) << what;
      // The run's channels are put away by the platform as it goes.
      fake.faults.beforeOperation = nullptr;
      DoorFiles files = door_.contents();
      checkGameFiles(files, what, true);
      if (::testing::Test::HasFatalFailure()) return;
      const std::string& index = files["JUMPKING.NDX"];
      if (k > renumbered && k < indexStep + 1)
        EXPECT_EQ(gameAndIndexFiles(files), cleanFiles_) << what;
      else
        EXPECT_TRUE(index == kOldIndex || index == cleanIndex_) << what;
    }
  }

  // The command interpreter that merges each bulletin fails to start: a
  // missing one leaves that bulletin unmerged and the run going on; any other
  // number ends the run with it.
  void failEachInterpreterStart() {
    const char* bulletins[] = {kPlainBulletin, kAnsiBulletin};
    for (int start = 1; start <= 2; ++start) {
      for (int number : {53, 7, 51}) {
        FakePlatform& fake = door_.start(startFiles());
        fake.environment.values["COMSPEC"] = "C:\\COMMAND.COM";
        fake.commands.action = [this](const FakeCommandInterpreter::Call& call) {
          // COPY bulletin+JUMPKING.SCR bulletin, acted out.
          const std::string& line = call.arguments.at(1);
          door_.append(line.substr(5, line.find('+') - 5), kHallOfFame);
        };
        fake.commandFaults.failStart(start, hostErrorKindNumbered(number));
        RunResult result = run(fake.platform, options_);
        std::string what = "interpreter start " + std::to_string(start) + " failing with " +
                           std::to_string(number);
        EXPECT_TRUE(fake.commandFaults.faultFired()) << what;
        EXPECT_EQ(door_.openHandles(), 0) << what;
        DoorFiles files = door_.contents();
        checkGameFiles(files, what, true);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string& index = files["JUMPKING.NDX"];
        if (number == 53) {
          EXPECT_EQ(result.exitStatus, 0) << what;
          EXPECT_EQ(fake.commandFaults.starts(), 2) << what;
          EXPECT_EQ(gameAndIndexFiles(files), cleanFiles_) << what;
          EXPECT_FALSE(endsWith(files[bulletins[start - 1]], kHallOfFame)) << what;
          EXPECT_TRUE(endsWith(files[bulletins[2 - start]], kHallOfFame)) << what;
        } else {
          EXPECT_EQ(result.exitStatus, number) << what;
          EXPECT_EQ(fake.commandFaults.starts(), start) << what;
          EXPECT_TRUE(index == kOldIndex || index == cleanIndex_) << what;
          EXPECT_NE(
              fake.screen.printed.find("Oops!  Error  " + std::to_string(number) + " Occurred!"),
              std::string::npos)
              << what;
        }
      }
    }
  }

 private:
  DoorFiles startFiles() const {
    DoorFiles files = doorFiles(games_);
    for (const auto& [path, old] : outputs()) files[path] = old;
    return files;
  }

  // The outputs the options ask for, each with yesterday's bytes.
  std::map<std::string, std::string> outputs() const {
    std::map<std::string, std::string> files;
    if (!options_.webPagePath.empty()) files[options_.webPagePath] = kOldPage;
    if (!options_.standingsPath.empty()) files[options_.standingsPath] = kOldStandings;
    return files;
  }

  // Each output is yesterday's or the clean run's, whole.
  void checkOutputs(DoorFiles& files, const std::string& what) const {
    for (const auto& [path, old] : outputs()) {
      const std::string& bytes = files[path];
      EXPECT_TRUE(bytes == old || bytes == cleanOutputs_.at(path))
          << what << ": " << path << " is neither yesterday's nor the new one";
    }
  }

  // The clean run's last operation of the renumbering, and the one that
  // begins the Index step (its replacement opened).
  std::pair<int, int> renumberingAndIndexStep() const {
    int renumbered = 0;
    int indexStep = 0;
    for (int k = 1; k <= cleanOperations(); ++k) {
      const std::string& operation = cleanLog_[k - 1];
      if (operation.rfind("rename ", 0) == 0) renumbered = k;
      if (indexStep == 0 && operation == "open-replace JUMPKING.NDX") indexStep = k;
    }
    EXPECT_GT(renumbered, 0);
    EXPECT_GT(indexStep, renumbered);
    return {renumbered, indexStep};
  }

  // With an archive: every finished game is whole in the door or in the
  // archive, and in the archive at most once; the archive holds nothing but
  // finished games, whole, under the names the archive gives, and temporary
  // files of a copy cut short. Once a run has ended (settled), no game is in
  // both places and no temporary file is left.
  void checkArchive(const DoorFiles& door, const DoorFiles& archived, const std::string& what,
                    bool settled) const {
    if (options_.archiveDirectory.empty()) return;
    std::map<std::string, int> copies;  // bytes -> how often archived
    for (const auto& [name, bytes] : archived) {
      if (isReplacementFile(name)) {
        EXPECT_FALSE(settled) << what << ": left " << name << " in the archive";
        continue;
      }
      EXPECT_TRUE(isArchiveName(name)) << what << ": " << name << " in the archive";
      ++copies[bytes];
    }
    std::set<std::string> inDoor;
    for (const auto& [name, bytes] : door)
      if (isGameFileName(name)) inDoor.insert(bytes);
    for (const Game& g : games_) {
      auto it = copies.find(g.bytes);
      const int archivedTimes = it == copies.end() ? 0 : it->second;
      if (it != copies.end()) copies.erase(it);
      if (!g.finished) {
        EXPECT_EQ(archivedTimes, 0) << what << ": " << g.name << " in play, but archived";
        continue;
      }
      const bool here = inDoor.count(g.bytes) != 0;
      EXPECT_LE(archivedTimes, 1) << what << ": " << g.name << " archived twice";
      EXPECT_TRUE(here || archivedTimes == 1) << what << ": lost " << g.name;
      EXPECT_FALSE(settled && here && archivedTimes != 0) << what << ": " << g.name << " in both";
    }
    for (const auto& [bytes, times] : copies)
      ADD_FAILURE() << what << ": the archive holds what is no finished game (" << bytes.size()
                    << " bytes)";
  }

  // Every Game file that existed is deleted only if finished, and otherwise
  // present exactly once, unchanged, under its old or its new number; the ones
  // renamed come first in game order unless a rename was passed by.
  // When not strict (a Game file was passed by as missing) the run numbers the
  // games it saw, so only loss and duplication are checked.
  void checkGameFiles(const DoorFiles& files, const std::string& what, bool strict) const {
    std::map<std::string, std::string> where;  // bytes -> name
    for (const auto& [name, bytes] : files) {
      if (!isGameFileName(name)) continue;
      auto [it, fresh] = where.emplace(bytes, name);
      ASSERT_TRUE(fresh) << what << ": a Game file is there twice: " << name << " " << it->second;
    }
    bool seenOld = false;
    for (const Game& g : games_) {
      auto it = where.find(g.bytes);
      if (it == where.end()) {
        ASSERT_TRUE(g.finished) << what << ": lost " << g.name;
        continue;
      }
      ASSERT_FALSE(g.finished && it->second != g.name) << what << ": finished game moved";
      if (g.finished || !strict) continue;
      const std::string& newName = newNameOf_.at(g.bytes);
      ASSERT_TRUE(it->second == g.name || it->second == newName)
          << what << ": " << g.name << " found as " << it->second;
      if (g.name == newName) continue;
      if (it->second == g.name) seenOld = true;
      ASSERT_FALSE(seenOld && it->second == newName)
          << what << ": renamed out of order: " << g.name;
    }
  }

  FaultDoor& door_;
  std::vector<Game> games_;
  RunOptions options_;
  Shard shard_;
  std::map<std::string, std::string> cleanOutputs_;
  int cleanSteps_ = 0;
  std::vector<std::string> cleanLog_;
  std::string cleanIndex_;
  std::map<std::string, std::string> newNameOf_;
  DoorFiles cleanFiles_;
};

}  // namespace faults
}  // namespace jk
