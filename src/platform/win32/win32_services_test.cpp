/*
 * Checks the Win32 services against the running system: text conversion, environment variables,
 * the clock and the command interpreter. The text tests are pure calls, while the others set
 * variables of the test process, read the system clock or start real processes. The interpreter
 * tests share a fixture whose signal and callback they hand over; run then answers in three ways,
 * by its HostError, by the exit status and by the bytes passed to the callback.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/win32/win32_services.h"
#include "records/run_time_error_fixture.h"

namespace jk {
namespace {

TEST(Win32TextTest, EveryPrintableByteSurvivesTheWayToWindowsAndBack) {
  std::string bytes;
  // Starts at 32, so the 224 bytes up to 255 are tried. The round trip holds only if no two high
  // bytes share a glyph, since narrow takes the first byte that matches.
  for (int b = 32; b < 256; ++b) bytes += static_cast<char>(b);
  std::wstring wide = widen(bytes);
  EXPECT_EQ(wide.size(), bytes.size());
  EXPECT_EQ(narrow(wide), bytes);
  EXPECT_EQ(widen("\x81"), L"\u00FC");                  // the PC's u umlaut
  EXPECT_EQ(widen("\xCD"), L"\u2550");                  // a double rule
  EXPECT_EQ(narrow(L"K\u00F6ln \u20AC"), "K\x94ln ?");  // no Euro sign on the PC
  EXPECT_EQ(narrow(L"\U0001F600"), "?");                // one character, one '?'
}

TEST(Win32TextTest, TheGlyphsOfALineReachAConsoleAsTheirCharacters) {
  // The escape byte becomes the arrow glyph U+2190, so a console shows it and does not obey it as
  // the start of a clear-screen sequence.
  EXPECT_EQ(widenUtf8(toUtf8("\x1b[2J K\x94ln \xdb")), L"\u2190[2J K\u00F6ln \u2588");
  EXPECT_EQ(widenUtf8(""), L"");
}

TEST(Win32TextTest, CommandTailIsTheTextAfterTheProgramNameWithoutLeadingBlanks) {
  // The tail keeps its own quotes and trailing blanks. An unclosed quote makes the whole line the
  // program name, which leaves an empty tail.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"jksysop", L""},
      {L"jksysop.exe   JUMPKING.CFG", L"JUMPKING.CFG"},
      {L"\"C:\\BBS Door\\jksysop.exe\" C:\\DOOR\\MY DOOR.CFG ", L"C:\\DOOR\\MY DOOR.CFG "},
      {L"\"C:\\BBS Door\\jksysop.exe\"\t\"quoted.cfg\"", L"\"quoted.cfg\""},
      {L"jksysop\tA,B", L"A,B"},
      {L"\"unclosed name", L""},
      {L"", L""},
  };
  for (const auto& [line, tail] : cases) EXPECT_EQ(commandTailOf(line), tail) << narrow(line);
}

TEST(Win32EnvironmentTest, TellsAnEmptyValueFromAnUnsetOne) {
  SetEnvironmentVariableW(L"JK_TEST_SET", L"C:\\DOS\\COMMAND.COM");
  SetEnvironmentVariableW(L"JK_TEST_EMPTY", L"");
  // A null value removes the variable, so one inherited from the parent process cannot disturb the
  // unset case.
  SetEnvironmentVariableW(L"JK_TEST_UNSET", nullptr);
  // Far longer than MAX_PATH (260), so a value cut to a buffer of that size would show.
  std::wstring longValue(1000, L'x');
  SetEnvironmentVariableW(L"JK_TEST_LONG", longValue.c_str());
  Win32Environment environment;
  EXPECT_EQ(environment.get("JK_TEST_SET"), "C:\\DOS\\COMMAND.COM");
  EXPECT_EQ(environment.get("jk_test_set"), "C:\\DOS\\COMMAND.COM");  // names ignore case
  // Windows returns length 0 for an empty and for an unset variable, and the last error alone
  // tells them apart.
  EXPECT_EQ(environment.get("JK_TEST_EMPTY"), "");
  EXPECT_EQ(environment.get("JK_TEST_UNSET"), std::nullopt);
  EXPECT_EQ(environment.get("JK_TEST_LONG"), std::string(1000, 'x'));
}

TEST(Win32ClockTest, DateAndTimeHaveTheDosForms) {
  Win32Clock clock(false);
  std::string date = clock.dateText();
  std::string time = clock.timeText();
  // The sizes are asserted, not just expected, because the checks below index up to the last
  // character.
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  ASSERT_EQ(time.size(), 5u);
  EXPECT_EQ(time[2], ':');
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) EXPECT_TRUE(std::isdigit(date[i])) << date;
  for (int i : {0, 1, 3, 4}) EXPECT_TRUE(std::isdigit(time[i])) << time;
}

TEST(Win32ClockTest, ItsSecondsCountFrom1970InUniversalTime) {
  // Splits a count of 100-nanosecond units since 1601 into the two 32-bit halves of a FILETIME.
  auto fileTime = [](std::uint64_t units) {
    return FILETIME{static_cast<DWORD>(units & 0xffffffffu), static_cast<DWORD>(units >> 32)};
  };
  EXPECT_EQ(epochSecondsOf(fileTime(116444736000000000u)), 0);
  // Less the 1970 offset this is 17979735079999999 units, or 1797973507.9999999 seconds: the
  // fraction is dropped, not rounded up.
  EXPECT_EQ(epochSecondsOf(fileTime(134424471079999999u)), 1797973507);  // 2026-12-22 21:05:07
  const auto before = static_cast<std::int64_t>(std::time(nullptr));
  // The reading is held between two of the C library's, so a slow machine needs no tolerance.
  const std::int64_t now = Win32Clock(false).epochSeconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<std::int64_t>(std::time(nullptr)));
}

TEST(Win32ClockTest, PausesAreSkippedWhenNobodyWatches) {
  Win32Clock clock(false);
  DWORD start = GetTickCount();
  clock.pause(91);
  // The unsigned difference stays right even when the tick count wraps to 0 between the two
  // readings.
  EXPECT_LT(GetTickCount() - start, 1000u);
}

// GoogleTest builds a new fixture for each test, so no output and no signal carries over from one
// to the next.
class Win32CommandInterpreterTest : public ::testing::Test {
 protected:
  std::string interpreter() { return Win32Environment().get("COMSPEC").value_or("cmd.exe"); }
  // Of the type a signal handler may write. The stop test changes it after the interpreter object
  // is built, so the object has to see later changes.
  volatile std::sig_atomic_t signal = 0;
  std::vector<std::string> chunks;
  std::function<void(std::string_view)> collect = [this](std::string_view bytes) {
    // Makes a string of its own from the view, so the chunk outlives the callback.
    chunks.emplace_back(bytes);
  };
  // Output may arrive cut at any byte, so a word is looked for in the joined text and not in
  // single chunks.
  std::string collected() const {
    std::string all;
    for (const std::string& c : chunks) all += c;
    return all;
  }
};

TEST_F(Win32CommandInterpreterTest, CommandLineQuotesTheProgramAndPassesTheRestAsItIs) {
  // The program alone is quoted. The arguments are joined by blanks without quotes, because cmd
  // parses the text after /C itself.
  EXPECT_EQ(commandLineOf("C:\\DOS\\COMMAND.COM", {"/C", "COPY BLT5+JUMPKING.SCR BLT5"}),
            "\"C:\\DOS\\COMMAND.COM\" /C COPY BLT5+JUMPKING.SCR BLT5");
}

TEST_F(Win32CommandInterpreterTest, RunsTheInterpreterAndHandsOverItsOutputAndStatus) {
  Win32CommandInterpreter commands(signal, nullptr);
  // A value no command here returns, so a status that was never stored cannot pass for success.
  int exitStatus = -1;
  // The second echo writes to standard error; finding its text in the output shows that both
  // streams reach the same callback.
  HostError e =
      commands.run(interpreter(), {"/C", "echo merged&& echo to error 1>&2"}, collect, exitStatus);
  EXPECT_FALSE(e) << e.reason;
  EXPECT_EQ(exitStatus, 0);
  std::string output = collected();
  EXPECT_NE(output.find("merged"), std::string::npos) << output;
  EXPECT_NE(output.find("to error"), std::string::npos) << output;
  EXPECT_FALSE(commands.canStart(interpreter()));
}

TEST_F(Win32CommandInterpreterTest, AFailingCommandIsNoErrorOfTheRunButItsStatusIsTold) {
  Win32CommandInterpreter commands(signal, nullptr);
  int exitStatus = -1;
  EXPECT_FALSE(commands.run(interpreter(), {"/C", "exit 3"}, collect, exitStatus));
  EXPECT_EQ(exitStatus, 3);
}

TEST_F(Win32CommandInterpreterTest, WhatCannotBeStartedGetsTheSameAnswerFromTheCheck) {
  Win32CommandInterpreter commands(signal, nullptr);
  wchar_t temporary[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temporary), 0u);
  std::string folder = narrow(temporary);
  // A path that does not exist and an empty one give 53, while a folder exists but cannot be run
  // and gives 51. Both run and canStart must agree on the number.
  struct Case {
    std::string program;
    int number;
  } cases[] = {
      {"C:\\NO\\SUCH\\COMMAND.COM", 53},
      {"", 53},
      {folder, 51},
  };
  for (const Case& c : cases) {
    int exitStatus = 0;
    EXPECT_EQ(errorNumberOf(commands.run(c.program, {"/C", "echo x"}, collect, exitStatus)),
              c.number)
        << c.program;
    EXPECT_EQ(errorNumberOf(commands.canStart(c.program)), c.number) << c.program;
  }
  // Covers all three cases at once: a program that did not start hands over no output.
  EXPECT_TRUE(chunks.empty());
}

TEST_F(Win32CommandInterpreterTest, PathsAreWrittenAsCmdReadsThem) {
  Win32CommandInterpreter commands(signal, nullptr);
  EXPECT_EQ(commands.commandLinePath("C:\\BBS\\BLT5"), "C:\\BBS\\BLT5");
  // cmd takes a slash as the start of a switch, so slashes turn into backslashes. Blanks and
  // commas separate arguments there, hence the quotes in the next two cases.
  EXPECT_EQ(commands.commandLinePath("sub/B.TXT"), "sub\\B.TXT");
  EXPECT_EQ(commands.commandLinePath("My Bulletins/BLT5.TXT"), "\"My Bulletins\\BLT5.TXT\"");
  EXPECT_EQ(commands.commandLinePath("BLT,5"), "\"BLT,5\"");
}

// The processes of that program file name, by their ids.
std::vector<DWORD> processesNamed(const wchar_t* name) {
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // A failed snapshot looks the same as no match, so callers cannot tell the two apart.
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, name) == 0) found.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

TEST_F(Win32CommandInterpreterTest, TheWaitIsForTheInterpreterNotForWhatItLeftRunning) {
  Win32CommandInterpreter commands(signal, nullptr);
  int exitStatus = -1;
  // ping goes on writing to the interpreter's output for half a minute.
  HostError e = commands.run(interpreter(), {"/C", "start /b ping -n 30 127.0.0.1& echo started"},
                             collect, exitStatus);
  // Taken right after run returns, well within the half minute that ping lasts; a later look could
  // find it ended by itself.
  std::vector<DWORD> left = processesNamed(L"ping.exe");
  for (DWORD id : left) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    // A process may have ended since the list was made, and then there is nothing to stop.
    if (process == nullptr) continue;
    TerminateProcess(process, 1);
    // TerminateProcess returns before the process is gone, so the wait, which needs the
    // SYNCHRONIZE right, gives it up to five seconds.
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
  EXPECT_FALSE(e) << e.reason;
  EXPECT_EQ(exitStatus, 0);
  EXPECT_NE(collected().find("started"), std::string::npos) << collected();
  // Still there once the wait is over: the wait did not last until it ended.
  EXPECT_FALSE(left.empty());
}

TEST_F(Win32CommandInterpreterTest, ASignalDuringTheWaitEndsTheInterpreter) {
  Win32CommandInterpreter commands(signal, nullptr);
  int exitStatus = -1;
  // The signal comes with the first output; the loop would go on for minutes.
  std::function<void(std::string_view)> stopping = [this](std::string_view) { signal = 2; };
  HostError e = commands.run(interpreter(), {"/C", "for /L %i in (1,1,100000000) do @echo %i"},
                             stopping, exitStatus);
  EXPECT_FALSE(e) << e.reason;
  // The run leaves the signal set, so its caller can still learn why the command ended early. The
  // exit status goes unchecked, as the loop did not finish by itself.
  EXPECT_EQ(signal, 2);
}

}  // namespace
}  // namespace jk
