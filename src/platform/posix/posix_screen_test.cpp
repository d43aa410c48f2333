/*
 * Compares the exact bytes that TerminalOutput sends with the sequences expected. A ModelScreen
 * drives the output, which writes into the pipe held by Captured. take() empties that pipe, so an
 * expectation covers only what was written since the previous take().
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_services.h"

namespace jk {
namespace {

// What a screen wrote to its descriptor, caught in a pipe.
class Captured {
 public:
  Captured() {
    // The write end stays open in this process, so an empty pipe never reads as end of file.
    // O_NONBLOCK makes read fail there, which ends the loop in take() instead of hanging it.
    if (::pipe2(ends_, O_NONBLOCK) != 0) throw std::runtime_error("pipe");
  }
  ~Captured() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int fd() const { return ends_[1]; }
  std::string take() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(ends_[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  int ends_[2];
};

TEST(TerminalScreenTest, PcColoursBecomeTerminalColoursOnBlack) {
  struct Case {
    int colour;
    const char* sequence;
  };
  const Case cases[] = {
      {0, "\x1b[0;30;40m"},    {1, "\x1b[0;34;40m"},    {6, "\x1b[0;33;40m"},
      {7, "\x1b[0;37;40m"},    {8, "\x1b[0;90;40m"},    {9, "\x1b[0;94;40m"},
      {13, "\x1b[0;95;40m"},   {14, "\x1b[0;93;40m"},   {15, "\x1b[0;97;40m"},
      {21, "\x1b[0;5;35;40m"}, {30, "\x1b[0;5;93;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalOutput::colourSequence(c.colour), c.sequence);
}

TEST(TerminalScreenTest, DrawsTheChangedCellsAndPlacesTheCursorLikeThePc) {
  Captured out;
  TerminalOutput terminal(out.fd(), true);
  ModelScreen screen(terminal);
  screen.clear();
  EXPECT_EQ(out.take(), "\x1b[0m\x1b[2J\x1b[H\x1b[1;1H");
  screen.setColour(14);
  screen.locate(2, 79);
  EXPECT_EQ(out.take(), "\x1b[2;79H");
  // The arrow fills column 80, after which show() counts the position as unknown, so B gets its
  // own move to 3;1. In one literal, B would be taken as another hex digit of \x1b.
  screen.print(
      "A\x1b"
      "B");
  // A control byte from a file shows as its glyph, never as a control.
  EXPECT_EQ(out.take(), "\x1b[2;79H\x1b[0;93;40mA←\x1b[3;1HB");
  screen.finish();
  EXPECT_EQ(out.take(), "\x1b[0m\x1b[3;2H");
}

TEST(TerminalScreenTest, WithoutColourOnlyPositionsAndGlyphsAreSent) {
  Captured out;
  TerminalOutput terminal(out.fd(), false);
  ModelScreen screen(terminal);
  screen.setColour(21);
  screen.print("\x01");
  EXPECT_EQ(out.take(), "\x1b[1;1H☺");
}

}  // namespace
}  // namespace jk
