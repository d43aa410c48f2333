#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>

#include "platform/fake/fake_platform.h"
#include "platform/host_platform.h"
#include "platform/posix/host_clock.h"
#include "platform/posix/host_command_interpreter.h"
#include "platform/posix/host_test_directory.h"

namespace jk {
namespace {

TEST(CommandTailTest, JoinsTheArgumentsWithSingleBlanksWithoutLeadingBlanks) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  const Case cases[] = {
      {{"jksysop"}, ""},
      {{"jksysop", "JUMPKING.CFG"}, "JUMPKING.CFG"},
      {{"jksysop", "  My", "Door.CFG "}, "My Door.CFG "},
      {{"jksysop", "", "X"}, "X"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const auto& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(commandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
  }
}

TEST(HostClockTest, ReadsTheLocalClockOrThePinnedOne) {
  FakeEnvironment environment;
  HostClock live(environment, false);
  EXPECT_TRUE(std::regex_match(live.dateText(), std::regex("[0-9]{2}-[0-9]{2}-[0-9]{4}")));
  EXPECT_TRUE(std::regex_match(live.timeText(), std::regex("[0-9]{2}:[0-9]{2}")));
  environment.values["JKSYSOP_FIXED_CLOCK"] = "12-22-2026 21:05";
  HostClock pinned(environment, false);
  EXPECT_EQ(pinned.dateText(), "12-22-2026");
  EXPECT_EQ(pinned.timeText(), "21:05");
}

TEST(HostClockTest, PausesOnlyWhenSomeoneWatches) {
  FakeEnvironment environment;
  auto timed = [&](bool waits, int ticks) {
    HostClock clock(environment, waits);
    auto start = std::chrono::steady_clock::now();
    clock.pause(ticks);
    return std::chrono::steady_clock::now() - start;
  };
  EXPECT_LT(timed(false, 91), std::chrono::milliseconds(50));
  // Four ticks of 1/18.2 s are about 220 ms.
  auto waited = timed(true, 4);
  EXPECT_GE(waited, std::chrono::milliseconds(215));
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST(HostCommandInterpreterTest, StartsTheProgramDirectlyAndHandsOverItsOutput) {
  HostTestDirectory dir;
  std::string script = dir / "COMMAND.COM";
  dir.put("COMMAND.COM",
          "#!/bin/sh\n"
          "printf '[%s]' \"$@\" >\"$(dirname \"$0\")/args\"\n"
          "cat\n"
          "echo copied\n"
          "echo trouble >&2\n"
          "exit 3\n");
  ::chmod(script.c_str(), 0755);
  HostCommandInterpreter commands;
  std::string output;
  HostError e = commands.run(script, {"/C", "COPY BLT5+JUMPKING.SCR BLT5"},
                             [&](std::string_view bytes) { output += bytes; });
  EXPECT_FALSE(e) << e.reason;  // the exit status is not looked at
  EXPECT_EQ(dir.contents("args"), "[/C][COPY BLT5+JUMPKING.SCR BLT5]");
  EXPECT_EQ(output, "copied\ntrouble\n");  // no input: cat read nothing
}

TEST(HostCommandInterpreterTest, AProgramThatCannotBeStartedIsAnError) {
  HostTestDirectory dir;
  dir.put("plain.txt", "not a program");
  ::chmod((dir / "plain.txt").c_str(), 0644);
  HostCommandInterpreter commands;
  auto ignore = [](std::string_view) {};
  EXPECT_EQ(commands.run(dir / "NO/COMMAND.COM", {"/C"}, ignore).number, 53);
  EXPECT_EQ(commands.run(dir / "COMMAND.COM", {"/C"}, ignore).number, 53);
  EXPECT_EQ(commands.run(dir / "plain.txt", {"/C"}, ignore).number, 51);
}

}  // namespace
}  // namespace jk
