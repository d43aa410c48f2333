/*
 * Runs the clock and the command interpreter against the real host. The pause tests hand the clock
 * a function that records durations, so nothing really sleeps. The interpreter tests write small
 * shell scripts into a temporary test directory, start them through run, and look at the exit
 * status, the bytes passed to the callback and the files the scripts leave behind, such as their
 * arguments or process numbers. The flag given to the interpreter plays the noted signal, and only
 * the last test turns it non-zero.
 */
#include "platform/posix/posix_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <regex>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/posix/posix_test_directory.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

TEST(PosixClockTest, ReadsTheLocalClock) {
  PosixClock clock(false);
  EXPECT_TRUE(std::regex_match(clock.dateText(), std::regex("[0-9]{2}-[0-9]{2}-[0-9]{4}")));
  EXPECT_TRUE(std::regex_match(clock.timeText(), std::regex("[0-9]{2}:[0-9]{2}")));
  EXPECT_TRUE(std::regex_match(clock.stamp(), std::regex("[0-9]{8}-[0-9]{6}")));
}

TEST(PosixClockTest, PausesOnlyWhenSomeoneWatches) {
  std::vector<std::chrono::nanoseconds> slept;
  auto sleep = [&](std::chrono::nanoseconds d) { slept.push_back(d); };
  PosixClock unwatched(false, sleep);
  unwatched.pause(91);
  EXPECT_TRUE(slept.empty());
  PosixClock watched(true, sleep);
  watched.pause(0);
  watched.pause(-3);
  EXPECT_TRUE(slept.empty());
  // Ticks of 1/18.2 s: 4 are about 220 ms, 18 (one second's worth) about 989 ms.
  watched.pause(4);
  watched.pause(kOneSecondTicks);
  ASSERT_EQ(slept.size(), 2u);
  using std::chrono::microseconds;
  // The cast to whole microseconds cuts off and does not round: 4 / 18.2 s is 219780.2 and 18 /
  // 18.2 s is 989010.99, which still counts as 989010.
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[0]).count(), 219780);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[1]).count(), 989010);
  // Waiting for a lock is no pause of the screens: it waits unwatched too.
  unwatched.sleep(2);
  ASSERT_EQ(slept.size(), 3u);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(slept[2]).count(), 109890);
  // The clock is read before and after, so the test holds even when a second turns over in
  // between.
  const auto before = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t now = unwatched.epochSeconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<std::int64_t>(std::time(nullptr)));
}

// A script in the test's directory, made executable.
std::string script(const PosixTestDirectory& dir, const std::string& name,
                   const std::string& body) {
  // posix_spawn starts the file itself, so its first line has to name the shell that runs the
  // body.
  dir.put(name, "#!/bin/sh\n" + body);
  ::chmod((dir / name).c_str(), 0755);
  return dir / name;
}

// A process that was told to end has ended (or waits to be reaped).
bool ended(pid_t pid) {
  // Looks for about two seconds at least before giving up, because the kill is not complete when
  // run returns for processes that run does not reap itself.
  for (int look = 0; look < 2000; ++look) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // The command name stands in parentheses and may contain spaces or a parenthesis of its own,
    // so the state letter is looked for after the last one. Z is a process that has ended but
    // still has its entry because its parent has not reaped it.
    std::size_t close = text.rfind(')');
    if (close != std::string::npos && text.compare(close, 4, ") Z ") == 0) return true;
    ::usleep(1000);  // a killed process takes a moment to be gone
  }
  return false;
}

TEST(PosixCommandInterpreterTest, StartsTheProgramDirectlyAndHandsOverItsOutputAndStatus) {
  PosixTestDirectory dir;
  std::string program = script(dir, "COMMAND.COM",
                               "printf '[%s]' \"$@\" >\"$(dirname \"$0\")/args\"\n"
                               "cat\n"
                               "echo copied\n"
                               "echo trouble >&2\n"
                               "exit 3\n");
  volatile std::sig_atomic_t signal = 0;
  PosixCommandInterpreter commands(signal);
  std::string output;
  int exitStatus = -1;
  HostError e = commands.run(
      program, {"/C", "COPY BLT5+JUMPKING.SCR BLT5"},
      [&](std::string_view bytes) { output += bytes; }, exitStatus);
  EXPECT_FALSE(e) << e.reason;  // a failing program is no failure to start it
  EXPECT_EQ(exitStatus, 3);
  // The shell's printf repeats its format for each argument, so the brackets show where one ends:
  // the space inside the second argument did not split it.
  EXPECT_EQ(dir.contents("args"), "[/C][COPY BLT5+JUMPKING.SCR BLT5]");
  EXPECT_EQ(output, "copied\ntrouble\n");  // no input: cat read nothing
  EXPECT_EQ(commands.canStart(program).kind, HostErrorKind::None);
}

TEST(PosixCommandInterpreterTest, WhatCannotBeStartedGetsTheSameAnswerFromTheCheck) {
  PosixTestDirectory dir;
  dir.put("plain.txt", "not a program");
  ::chmod((dir / "plain.txt").c_str(), 0644);
  ::mkdir((dir / "folder").c_str(), 0755);
  volatile std::sig_atomic_t signal = 0;
  PosixCommandInterpreter commands(signal);
  auto ignore = [](std::string_view) {};
  // A path that leads through a regular file fails with ENOTDIR, which startFailure treats like
  // ENOENT, giving 53. The file without execute permission and the folder fail with EACCES, which
  // stays an InternalError, 51. Both run and canStart have to give the same number.
  struct Case {
    std::string program;
    int number;
  } cases[] = {
      {dir / "NO/COMMAND.COM", 53},
      {dir / "COMMAND.COM", 53},
      {dir / "plain.txt/COMMAND.COM", 53},
      {"", 53},
      {dir / "plain.txt", 51},  // not executable
      {dir / "folder", 51},
  };
  for (const Case& c : cases) {
    int exitStatus = 0;
    EXPECT_EQ(errorNumberOf(commands.run(c.program, {"/C"}, ignore, exitStatus)), c.number)
        << c.program;
    HostError check = commands.canStart(c.program);
    EXPECT_EQ(errorNumberOf(check), c.number) << c.program;
  }
}

TEST(PosixCommandInterpreterTest, TheProgramGetsTheSignalsThatTheRunIgnoresOrHoldsBack) {
  PosixTestDirectory dir;
  // With exec, grep takes the shell's place, so /proc/self/status shows the blocked and ignored
  // signals as they were passed on to the program.
  std::string program =
      script(dir, "COMMAND.COM", "exec grep -E '^Sig(Blk|Ign):' /proc/self/status\n");
  struct sigaction ignore {
  }, pipeBefore{}, sizeBefore{};
  // An ignored signal stays ignored across exec, so the program would inherit this unless spawn
  // set it back to the default.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &pipeBefore);
  ::sigaction(SIGXFSZ, &ignore, &sizeBefore);
  volatile std::sig_atomic_t signal = 0;
  PosixCommandInterpreter commands(signal);
  std::string output;
  int exitStatus = -1;
  HostError e = commands.run(
      program, {"/C"}, [&](std::string_view bytes) { output += bytes; }, exitStatus);
  ::sigaction(SIGPIPE, &pipeBefore, nullptr);
  ::sigaction(SIGXFSZ, &sizeBefore, nullptr);
  ASSERT_FALSE(e) << e.reason;
  std::smatch blocked, ignored;
  ASSERT_TRUE(std::regex_search(output, blocked, std::regex("SigBlk:\\s*([0-9a-f]+)"))) << output;
  ASSERT_TRUE(std::regex_search(output, ignored, std::regex("SigIgn:\\s*([0-9a-f]+)"))) << output;
  auto has = [](const std::string& mask, int number) {
    // The mask is hexadecimal with signal n at bit n - 1: SIGPIPE, 13 on Linux, is bit 12, or
    // 1000.
    return (std::stoull(mask, nullptr, 16) >> (number - 1) & 1) != 0;
  };
  EXPECT_FALSE(has(ignored[1], SIGPIPE)) << output;
  EXPECT_FALSE(has(ignored[1], SIGXFSZ)) << output;
  // run blocks these four before it spawns, so they are clear only because the program starts with
  // the mask saved beforehand.
  for (int held : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) EXPECT_FALSE(has(blocked[1], held)) << held;
}

TEST(PosixCommandInterpreterTest, TheWaitIsForTheProgramNotForWhatItLeftRunning) {
  PosixTestDirectory dir;
  // The sleeper keeps the program's output open.
  std::string program = script(dir, "COMMAND.COM",
                               "sleep 60 &\n"
                               "echo $! >\"$(dirname \"$0\")/sleeper\"\n"
                               "echo merged\n");
  volatile std::sig_atomic_t signal = 0;
  PosixCommandInterpreter commands(signal);
  std::string output;
  int exitStatus = -1;
  HostError e = commands.run(
      program, {"/C"}, [&](std::string_view bytes) { output += bytes; }, exitStatus);
  // run has killed nothing here, since the program ended by itself, so the test has to end the
  // sleeper. Signal 0 in the next step sends nothing and only asks whether the process exists.
  pid_t sleeper = std::stoi(dir.contents("sleeper"));
  // Still there once the wait is over: the wait did not last until it ended.
  bool sleeping = ::kill(sleeper, 0) == 0;
  ::kill(sleeper, SIGKILL);
  EXPECT_FALSE(e) << e.reason;
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(output, "merged\n");
  EXPECT_TRUE(sleeping);
}

TEST(PosixCommandInterpreterTest, ASignalDuringTheWaitEndsTheProgramAndWhatItStarted) {
  PosixTestDirectory dir;
  // Both process numbers are written before the line of output that triggers the signal, so the
  // files are complete when they are read. The final wait keeps the shell running until it is
  // killed, and the sleeper shares its process group because a script's shell has no job control.
  std::string program = script(dir, "COMMAND.COM",
                               "sleep 60 &\n"
                               "echo $! >\"$(dirname \"$0\")/sleeper\"\n"
                               "echo $$ >\"$(dirname \"$0\")/interpreter\"\n"
                               "echo copying\n"
                               "wait\n");
  volatile std::sig_atomic_t signal = 0;
  PosixCommandInterpreter commands(signal);
  int exitStatus = -1;
  // The signal comes once the program is under way.
  HostError e = commands.run(
      program, {"/C"}, [&](std::string_view) { signal = SIGTERM; }, exitStatus);
  EXPECT_FALSE(e) << e.reason;
  // The callback sets the flag inside run, whose loop sees it before its next sleep and kills the
  // group. The shell thus dies of SIGKILL, 9, and is reported as 128 + 9 = 137.
  EXPECT_EQ(exitStatus, 128 + SIGKILL);
  pid_t interpreter = std::stoi(dir.contents("interpreter"));
  pid_t sleeper = std::stoi(dir.contents("sleeper"));
  EXPECT_TRUE(ended(interpreter));
  EXPECT_TRUE(ended(sleeper));
  ::kill(sleeper, SIGKILL);  // should the test fail
}

}  // namespace
}  // namespace jk
