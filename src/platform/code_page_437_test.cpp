#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jk {
namespace {

// The code points of a UTF-8 text; an empty list when it is not valid UTF-8
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate). Every glyph of the PC is in the first plane: a four-byte form
// counts as invalid too.
std::vector<char32_t> decodeUtf8(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) return {};
    char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : (lead & 0x0F);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return {};
      c = (c << 6) | (next & 0x3F);
    }
    if ((extra == 1 && c < 0x80) || (extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))))
      return {};
    points.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return points;
}

TEST(CodePage437Test, EveryByteIsOnePrintableCharacter) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string one(1, static_cast<char>(b));
    const std::vector<char32_t> points = decodeUtf8(toUtf8(one));
    ASSERT_EQ(points.size(), 1u);
    const char32_t c = points[0];
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F)) << "a control character";
    EXPECT_EQ(c, glyphOf(static_cast<unsigned char>(b)));
    all += one;
  }
  EXPECT_EQ(decodeUtf8(toUtf8(all)).size(), 256u);
}

TEST(CodePage437Test, TerminalControlsAndForeignBytesShowAsTheirGlyphs) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[2J", "\u2190[2J"},                        // clear the screen
      {"\x1b]52;c;aGk=\a", "\u2190]52;c;aGk=\u2022"},  // write the clipboard
      {"\x1b"
       "c",
       "\u2190c"},                                 // reset the terminal
      {std::string("a\0b", 3), "a b"},             // NUL is the PC's blank
      {"\r\n\b\x7f", "\u266A\u25D9\u25D8\u2302"},  // CR, LF, backspace, DEL
      {"\x9b"
       "2J",
       "\u00A22J"},  // the C1 CSI as a byte
      {"\xc2\x9b"
       "2J",
       "\u252C\u00A22J"},                 // the C1 CSI in UTF-8
      {"\xc3\x28\xff", "\u251C(\u00A0"},  // not UTF-8
      {"K\x94ln", "K\u00F6ln"},           // the PC's o umlaut
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(toUtf8(bytes), shown) << shown;
}

}  // namespace
}  // namespace jk
