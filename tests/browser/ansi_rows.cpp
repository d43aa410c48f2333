// The rows of an ANSI bulletin as the program's own terminal draws them, for
// the browser test to hold the rendered page to: one line per row of the
// picture, its 80 characters in UTF-8, a tab, then for each cell three hex
// digits: the foreground (0 to f), the background (0 to 7) and blink (0, 1).
//   jksysop_ansi_rows BULLETIN
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "scoreboard/ansi_terminal.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: jksysop_ansi_rows BULLETIN\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "jksysop_ansi_rows: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  jk::AnsiTerminal terminal;
  terminal.feed(bytes);
  constexpr const char* kHex = "0123456789abcdef";
  const std::size_t rows = terminal.rowCount();
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line = terminal.rowText(r) + "\t";
    for (const jk::TerminalCell& cell : terminal.row(r)) {
      line += kHex[cell.foreground & 15];
      line += kHex[cell.background & 7];
      line += cell.blink ? '1' : '0';
    }
    std::cout << line << "\n";
  }
  return std::cout ? 0 : 1;
}
