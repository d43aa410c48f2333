#pragma once

#include <string>
#include <string_view>

namespace jk {

// The Unicode character that the PC shows for a byte of code page 437.
char32_t glyphOf(unsigned char byte);
void appendUtf8(std::string& out, char32_t c);
// Code page 437 bytes as UTF-8 glyphs, every byte as the PC shows it: a
// control byte too (ESC as ←, NUL as a blank), so the result never holds a
// control character and is always valid UTF-8. The screens' rows, and every
// line the host writes to standard output or standard error, pass through it.
std::string toUtf8(std::string_view bytes);

}  // namespace jk
