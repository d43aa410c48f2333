#pragma once

#include <string>
#include <string_view>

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

}  // namespace jk
