#pragma once

// The Win32 host's services beside its file system: the program's text and
// Windows' error codes in the program's terms, the clock, the speaker, the
// environment, the console's screen and the command interpreter.

#include <windows.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/host_error.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace jk {

// The program's bytes are code page 437, as on the PC; Windows speaks UTF-16.
// ASCII (control bytes included) maps to itself, so a control byte in a name
// still reaches Windows and is refused there as a bad name.
std::wstring widen(std::string_view bytes);
// UTF-8 (the glyphs the program shows) as UTF-16, for a console.
std::wstring widenUtf8(std::string_view text);
// UTF-16 back to code page 437; a character the PC cannot show becomes '?'.
std::string narrow(std::wstring_view text);

// The text after the program name of a Windows command line, leading blanks
// dropped, as DOS handed a program its command tail.
std::wstring commandTailOf(std::wstring_view commandLine);

// The run-time error number for a Windows error code (GetLastError), with
// Windows' own words as the reason.
HostError hostErrorFrom(DWORD code);
// The same for the last error of the calling thread.
inline HostError lastHostError() {
  return hostErrorFrom(GetLastError());
}
// Success when done, else the last error: for a call that tells only whether
// it worked.
inline HostError lastHostErrorUnless(bool done) {
  return done ? hostOk() : lastHostError();
}

// DOS date and time from the local clock, and pauses. Pauses are skipped when
// nobody watches the screen (standard output is not a console).
class Win32Clock : public LocalTimeClock {
 public:
  // watched: on a console that shows the screens. wake: an event that ends
  // a pause at once (set when the run is interrupted), or none.
  explicit Win32Clock(bool watched, HANDLE wake = nullptr) : watched_(watched), wake_(wake) {}

  void pause(int ticks) override {
    if (watched_) sleep(ticks);
  }
  void sleep(int ticks) override;
  std::int64_t epochSeconds() override;

 private:
  std::tm localTime() override;

  bool watched_;
  HANDLE wake_;
};

// A Windows file time (100 ns units since 1601, UTC) in seconds since 1970,
// as the Clock's epochSeconds.
std::int64_t epochSecondsOf(const FILETIME& time);

// The PC speaker's beep as a tone of its own thread, not waited for by the
// error screen; only someone at a console hears it. The speaker outlives its
// last tone: the run ends only after the tone has.
class Win32Speaker : public Speaker {
 public:
  explicit Win32Speaker(bool console) : console_(console) {}

  void beep() override;
  // Whether a tone was started (for tests).
  bool sounded() const { return sounded_; }

 private:
  bool console_;
  bool sounded_ = false;
  std::jthread tone_;  // joined when the speaker goes
};

// The process environment, its values as the program's bytes.
class Win32Environment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// The PC text screen on a Windows console: the screen model is mirrored cell
// by cell into the console window, each cell in its PC colour (the console's
// attributes are the PC's). Output that is not a console gets the transcript.
class ConsoleOutput : public ScreenOutput {
 public:
  // output: standard output, a console.
  explicit ConsoleOutput(HANDLE output);

  void changed(int row, int column) override;
  void clearing(const ScreenModel& model) override;
  // After each operation: changed cells to the console, then its cursor.
  void show(const ScreenModel& model) override;
  // A run that stopped early (interrupted) leaves the console's cursor below
  // what was drawn, for the prompt.
  void end(const ScreenModel& model, bool finished) override;

 private:
  struct Dirty {
    int first = kScreenColumns + 1;  // no cell changed
    int last = 0;
  };

  HANDLE output_;
  // Where row 1, column 1 of the screen is in the console's buffer.
  COORD origin_{0, 0};
  std::array<Dirty, kScreenRows> dirty_{};
};

// Starts the command interpreter with CreateProcessW and waits for that
// process itself, its output read from a pipe as it comes; once it has
// ended, what is still in the pipe is read and the pipe is closed, even when
// a process it started holds the other end. A signal noted during the wait
// (signal turns non-zero; wake is set with it) ends the process.
class Win32CommandInterpreter : public CommandInterpreter {
 public:
  Win32CommandInterpreter(const volatile std::sig_atomic_t& signal, HANDLE wake)
      : signal_(signal), wake_(wake) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  // A program named with a directory that is not there (53) or is a
  // directory (51); one named without a directory is looked for on the
  // search path only when it is started.
  HostError canStart(const std::string& program) override;
  // cmd.exe reads '/' as the start of a switch and a blank (or , ; = +) as
  // the end of a name: '/' is written as '\', and such a path is quoted.
  std::string commandLinePath(const std::string& path) const override;

 private:
  const volatile std::sig_atomic_t& signal_;
  HANDLE wake_;
};

// The Windows command line: the program in quotes, then the arguments as they
// are, each after one blank. The command interpreter parses its own line, so
// nothing in the arguments is quoted or escaped.
std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace jk
