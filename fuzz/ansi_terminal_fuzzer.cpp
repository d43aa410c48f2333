// The ANSI terminal over arbitrary bytes, fed whole and in two parts at a
// place the first byte chooses: the picture is the same either way, no cell
// holds a colour outside the palette, the rows stay under the cap, and the
// web page made from it has one row for each row of the picture and no
// control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scoreboard/ansi_terminal.h"
#include "scoreboard/web_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  jk::AnsiTerminal whole;
  whole.feed(bytes);
  jk::AnsiTerminal parts;
  if (parts.feed(bytes.substr(0, split))) parts.feed(bytes.substr(split));

  const std::size_t rows = whole.rowCount();
  if (rows > jk::kTerminalRowCap || parts.rowCount() != rows) __builtin_trap();
  for (std::size_t r = 0; r < rows; ++r) {
    if (!(whole.row(r) == parts.row(r))) __builtin_trap();
    for (const jk::TerminalCell& cell : whole.row(r))
      if (cell.foreground > 15 || cell.background > 7) __builtin_trap();
  }

  jk::PageFacts facts;
  facts.boardName = std::string(bytes.substr(0, 40));
  const std::string page = jk::htmlPage(facts, whole);
  std::size_t lines = 0;
  for (std::size_t at = page.find("<span class=\"l\">"); at != std::string::npos;
       at = page.find("<span class=\"l\">", at + 1))
    ++lines;
  if (lines != rows) __builtin_trap();
  for (char c : page)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') __builtin_trap();
  return 0;
}
