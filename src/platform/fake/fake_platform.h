#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fault_injection.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace jk {

// The screen for tests: the model to look at, and everything printed in order.
class FakeScreen : public Screen {
 public:
  void clear() override;
  void locate(int row, int column) override;
  void setColour(int colour) override;
  int column() const override { return model.column(); }
  void print(std::string_view text) override;
  void endLine() override;
  void printProgramOutput(std::string_view bytes) override;
  void finish() override { ++finished; }

  ScreenModel model;
  // Printed texts, "\n" for each line end, "<clear>" for each clear.
  std::string printed;
  // Each colour change, in order.
  std::vector<int> colours;
  int finished = 0;
  // When set, called before each operation (to make the console fail).
  std::function<void()> beforeOperation;
};

class FakeClock : public Clock {
 public:
  std::string dateText() override {
    ++dateReads;
    return date;
  }
  std::string timeText() override {
    ++timeReads;
    return time;
  }
  void pause(int ticks) override { pauses.push_back(ticks); }
  void sleep(int ticks) override {
    sleeps.push_back(ticks);
    if (afterSleep) afterSleep();
  }
  std::string stamp() override { return stampText; }
  std::int64_t epochSeconds() override { return epoch; }

  std::string date = "12-22-2026";
  std::string time = "21:05";
  std::string stampText = "20261222-210507";
  int dateReads = 0;
  int timeReads = 0;
  std::vector<int> pauses;
  std::vector<int> sleeps;
  // When set, called after each wait (another run letting go of its lock).
  std::function<void()> afterSleep;
  std::int64_t epoch = 1797973507;  // 2026-12-22 21:05:07 UTC
};

class FakeSpeaker : public Speaker {
 public:
  void beep() override { ++beeps; }
  int beeps = 0;
};

// Acts a command out instead of starting a program.
class FakeCommandInterpreter : public CommandInterpreter {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> arguments;
  };
  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  // What starting it would answer (result), counted.
  HostError canStart(const std::string& program) override;
  std::string commandLinePath(const std::string& path) const override {
    return pathForm ? pathForm(path) : path;
  }

  std::vector<Call> calls;
  std::string outputText;  // what the program prints
  HostError result;        // what starting it answers
  int exitStatus = 0;      // how the program ends
  int startChecks = 0;
  std::function<void(const Call&)> action;
  // The host's form of a path in a command line, when it is not the path.
  std::function<std::string(const std::string&)> pathForm;
};

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  std::map<std::string, std::string> values;
};

// Every fake, bundled as the platform of a run. The run sees the file system
// and the command interpreter through the fault-injecting wrappers; files and
// commands stay at hand for setting up and looking at what the run did.
struct FakePlatform {
  FakePlatform() : faults(files) {}
  // The same, with another file system under the wrapper (the host's, on a
  // test directory) in place of the in-memory one.
  explicit FakePlatform(FileSystem& other) : faults(other) {}
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  FakeFileSystem files;
  FaultInjectingFileSystem faults;
  FakeScreen screen;
  FakeClock clock;
  FakeSpeaker speaker;
  FakeCommandInterpreter commands;
  FaultInjectingCommandInterpreter commandFaults{commands};
  FakeEnvironment environment;
  Platform platform{faults, screen, clock, speaker, commandFaults, environment};
};

}  // namespace jk
