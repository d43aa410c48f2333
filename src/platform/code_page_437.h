#pragma once

#include <string>
#include <string_view>

namespace jk {

// The Unicode character that the PC shows for a byte of code page 437.
char32_t glyphOf(unsigned char byte);
void appendUtf8(std::string& out, char32_t c);
// Code page 437 bytes as UTF-8 glyphs.
std::string toUtf8(std::string_view bytes);

}  // namespace jk
