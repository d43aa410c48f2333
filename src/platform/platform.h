#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/host_error.h"

namespace jk {

// The PC's text colours that the screens use (foreground only; 16 added
// makes a colour blink).
constexpr int kBrown = 6;
constexpr int kGrey = 7;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBlinkingMagenta = 5 + 16;

// The PC text screen, 80 x 25, foreground colour only. Texts are code page 437
// bytes; every byte shows as its glyph.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual void clear() = 0;
  // Rows and columns count from 1.
  virtual void locate(int row, int column) = 0;
  virtual void setColour(int colour) = 0;
  // The column where the next character goes, from 1.
  virtual int column() const = 0;
  // Prints at the cursor with wrap at column 80 and scroll at row 25.
  virtual void print(std::string_view text) = 0;
  virtual void endLine() = 0;
  // Output of another program: CR, LF, TAB, BS and BEL act as on a teletype.
  virtual void printProgramOutput(std::string_view bytes) = 0;
  // The program ends: what is still to be shown is shown, attributes reset.
  virtual void finish() = 0;
};

// The PC speaker: one beep of about 800 Hz for a quarter second, not waited for.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void beep() = 0;
};

// The process environment (COMSPEC and the host's own settings).
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

// Starts another program directly (no shell in between) and waits for that
// program itself, not for whatever it leaves running: its output is handed
// over as it comes, and what is still to be read when it ends. A signal that
// stops the run during the wait ends the program too.
// 53 when the program cannot be found, 7 or 51 when it cannot be started.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // exitStatus: how the program ended, once it was started (128 plus the
  // signal's number when a signal ended it); the run only reports it.
  virtual HostError run(const std::string& program, const std::vector<std::string>& arguments,
                        const std::function<void(std::string_view)>& output, int& exitStatus) = 0;
  // The answer that starting the program would give, without starting it.
  virtual HostError canStart(const std::string& program) = 0;
  // A path as the host's command interpreter must be given it in a command
  // line (quoted, its separators written as the host writes them).
  virtual std::string commandLinePath(const std::string& path) const { return path; }
};

// The DOS and PC services that the stages use, chosen where the program starts.
struct Platform {
  FileSystem& files;
  Screen& screen;
  Clock& clock;
  Speaker& speaker;
  CommandInterpreter& commands;
  Environment& environment;
};

}  // namespace jk
