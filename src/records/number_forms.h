#pragma once

#include <string>
#include <string_view>

namespace jk {

// The text forms of a number, shared with the door and the console. A whole
// number of up to 15 digits is written in full; any other value as a
// single-precision number shows it, in seven significant digits with an
// exponent where plain digits would mislead ("1.234568E+07", "1E+15").

// A single-precision value and a double-precision one (a game's move count)
// have the same forms.
// Sign position (blank or "-"), the digits, one trailing blank: " 12 ", "-3 ".
std::string printForm(double n);
// The print form without its trailing blank: " 12", "-3".
std::string numberToText(double n);
// The digits, "-" in front when negative, no blanks: "12", "-3".
std::string writeForm(double n);
// Right-aligned in `positions` characters; "%" and the print form without its
// sign blank when it does not fit ("%1234 ").
std::string pictureForm(int positions, double n);

// The value of a text (an item's bytes, which never begin with a blank, or a
// text): leading blanks skipped, then sign, digits, point, E or D exponent;
// &H, &O, &Q, &B and & as 16-bit whole numbers. Never fails: what does not
// fit the pattern ends it, and no digit gives 0.
float valueOfText(std::string_view text);
// The same conversion in double precision: every whole number of up to 15
// digits comes out exactly as written (a move count of 16777217 stays so).
double valueOfTextDouble(std::string_view text);

// Blanks that centre a text of this width on an 80-column line; a half goes to
// the even neighbour. Negative when the text is wider than the line.
int centrePad(int width);

}  // namespace jk
