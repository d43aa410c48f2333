/*
 * Checks how command line arguments are joined, how the host clock reads and waits, and how the
 * command interpreter starts programs. The clock's waits go to a function that records them, so
 * their lengths are compared without time passing. The interpreter tests start files put in a
 * directory of their own and judge the run by its output, the file it leaves and the error number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <regex>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/host_platform.h"
#include "platform/posix/host_clock.h"
#include "platform/posix/host_command_interpreter.h"
#include "platform/posix/host_test_directory.h"
#include "records/run_time_error.h"

namespace jk {
namespace {

TEST(CommandTailTest, JoinsTheArgumentsWithSingleBlanksWithoutLeadingBlanks) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  // Blanks inside an argument survive, as do trailing ones: "  My" and "Door.CFG " join to "  My
  // Door.CFG ", of which just the two leading blanks go. An empty first argument must not leave
  // its separator at the front.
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

TEST(HostClockTest, ReadsTheLocalClock) {
  HostClock clock(false);
  // The values change with the time of the run, so only their shape is tested.
  EXPECT_TRUE(std::regex_match(clock.dateText(), std::regex("[0-9]{2}-[0-9]{2}-[0-9]{4}")));
  EXPECT_TRUE(std::regex_match(clock.timeText(), std::regex("[0-9]{2}:[0-9]{2}")));
  EXPECT_TRUE(std::regex_match(clock.stamp(), std::regex("[0-9]{8}-[0-9]{6}")));
}

TEST(HostClockTest, PausesOnlyWhenSomeoneWatches) {
  std::vector<std::chrono::nanoseconds> slept;
  auto sleep = [&](std::chrono::nanoseconds d) { slept.push_back(d); };
  HostClock unwatched(false, sleep);
  unwatched.pause(91);
  EXPECT_TRUE(slept.empty());
  HostClock watched(true, sleep);
  watched.pause(0);
  watched.pause(-3);
  EXPECT_TRUE(slept.empty());
  // Ticks of 1/18.2 s: 4 are about 220 ms, 18 (one second's worth) about 989 ms.
  watched.pause(4);
  // 18 / 18.2 s is 0.989010989 s, which the cast to microseconds below truncates to 989010.
  watched.pause(kOneSecondTicks);
  ASSERT_EQ(slept.size(), 2u);
  using std::chrono::microseconds;
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[0]).count(), 219780);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[1]).count(), 989010);
  // Waiting for a lock is no pause of the screens: it waits unwatched too.
  unwatched.sleep(2);
  ASSERT_EQ(slept.size(), 3u);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[2]).count(), 109890);
  // Readings taken before and after bracket the clock's, so a second that turns over meanwhile
  // does not fail the test.
  const auto before = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t now = unwatched.epochSeconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<std::int64_t>(std::time(nullptr)));
}

TEST(HostCommandInterpreterTest, StartsTheProgramDirectlyAndHandsOverItsOutput) {
  HostTestDirectory dir;
  std::string script = dir / "COMMAND.COM";
  // Each argument is written in its own brackets, which shows that the one with blanks arrives
  // unsplit. cat ends only when its input does, so an input left open would hang the test.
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
  EXPECT_EQ(errorNumberOf(commands.run(dir / "NO/COMMAND.COM", {"/C"}, ignore)), 53);
  EXPECT_EQ(errorNumberOf(commands.run(dir / "COMMAND.COM", {"/C"}, ignore)), 53);
  // Without an execute bit not even root can start it; the file is there, hence 51 and not 53.
  EXPECT_EQ(errorNumberOf(commands.run(dir / "plain.txt", {"/C"}, ignore)), 51);
}

}  // namespace
}  // namespace jk
