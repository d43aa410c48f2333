#include "records/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace jk {

namespace {

// Whole numbers below this magnitude (up to 15 digits) are written in full.
constexpr double kFullDigitsLimit = 1e15;

// The digits of |v|: a whole number of up to 15 digits in full; anything else
// as a single-precision number shows it, up to seven significant digits, no
// leading zero before the point, an exponent outside the range where plain
// digits read well (".5", "2.5", "1.5E+07", "1E-03", "1E+15").
std::string magnitudeText(double v) {
  v = std::fabs(v);
  if (v == 0) return "0";
  if (v < kFullDigitsLimit && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", v);
  std::string text(buffer);
  auto e = text.find('e');
  std::string digits = text.substr(0, 1);
  digits.append(text, 2, e - 2);  // seven digits
  int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -2 && exponent < 0) {
    std::string out(static_cast<std::size_t>(-exponent), '0');
    out[0] = '.';
    return out += digits;
  }
  if (exponent >= 0 && exponent < 7) {
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return digits.append(whole - digits.size(), '0');
    std::string out(digits, 0, whole);
    out += '.';
    return out.append(digits, whole);
  }
  char expText[32];  // composed in one piece: the seven digits and the exponent are short
  std::snprintf(expText, sizeof expText, "%c%s%sE%c%02d", digits[0], digits.size() > 1 ? "." : "",
                digits.c_str() + 1, exponent < 0 ? '-' : '+', std::abs(exponent));
  return expText;
}

// The digits with "-" in front when negative, or the sign blank when asked.
std::string withSign(double n, bool signBlank) {
  std::string out;
  if (n < 0)
    out = '-';
  else if (signBlank)
    out = ' ';
  return out += magnitudeText(n);
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// &H1F, &O17, &Q17, &17, &B101: a signed whole number of 16 bits.
float convertRadix(std::string_view field) {
  std::size_t i = 1;
  int base = 8;
  if (i < field.size()) {
    char letter = static_cast<char>(field[i] & ~0x20);
    if (letter == 'H')
      base = 16, ++i;
    else if (letter == 'B')
      base = 2, ++i;
    else if (letter == 'O' || letter == 'Q')
      base = 8, ++i;
  }
  unsigned value = 0;
  for (; i < field.size(); ++i) {
    int d = digitValue(field[i]);
    if (d >= base) break;
    value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFFFu;
  }
  return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

// The part of a field that fits the number pattern (sign, digits, point,
// exponent), with E or D as "e"; empty when it has no digit.
std::string numberPattern(std::string_view field) {
  std::string pattern;
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) pattern += field[i++];
  bool digits = false;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9')
    pattern += field[i++], digits = true;
  if (i < field.size() && field[i] == '.') {
    pattern += field[i++];
    while (i < field.size() && field[i] >= '0' && field[i] <= '9')
      pattern += field[i++], digits = true;
  }
  if (!digits) return {};
  if (i < field.size() &&
      (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < field.size() && (field[j] == '+' || field[j] == '-')) exponent += field[j++];
    bool expDigits = false;
    while (j < field.size() && field[j] >= '0' && field[j] <= '9')
      exponent += field[j++], expDigits = true;
    if (expDigits) pattern += exponent;
  }
  return pattern;
}

std::size_t leadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

}  // namespace

// A single-precision value is held exactly as a double, so one set of forms
// serves both.
std::string printForm(double n) {
  return numberToText(n) += ' ';
}

std::string numberToText(double n) {
  return withSign(n, true);
}

std::string writeForm(double n) {
  return withSign(n, false);
}

std::string pictureForm(int positions, double n) {
  double whole = std::round(n);  // halves away from zero
  if (whole == 0) whole = 0;     // no "-0"
  std::string text = writeForm(whole);
  if (static_cast<int>(text.size()) > positions) {
    text.insert(0, 1, '%');
    return text += ' ';
  }
  return text.insert(0, static_cast<std::size_t>(positions) - text.size(), ' ');
}

namespace {

// The decimal exponent of the leading digit of a number pattern, near enough
// to tell a value too large for its type from one too small.
long magnitudeOf(const std::string& pattern) {
  std::size_t i = pattern[0] == '+' || pattern[0] == '-' ? 1 : 0;
  long leading = 0;
  bool seen = false;
  bool fraction = false;
  for (; i < pattern.size() && pattern[i] != 'e'; ++i) {
    if (pattern[i] == '.') {
      fraction = true;
      continue;
    }
    if (!seen && pattern[i] == '0') {
      if (fraction) --leading;
      continue;
    }
    if (!seen) {
      seen = true;
      if (fraction) --leading;
    } else if (!fraction) {
      ++leading;
    }
  }
  long exponent = 0;
  if (i < pattern.size())
    std::from_chars(pattern.data() + i + 1 + (pattern[i + 1] == '+' ? 1 : 0),
                    pattern.data() + pattern.size(), exponent);
  return leading + exponent;
}

// The one numeric reader: the pattern's value rounded once to Number, as
// the C locale reads it whatever the host's locale; a value beyond the
// type's range is held as its largest value, one below it as 0.
template <typename Number>
Number convertAs(std::string_view field) {
  if (!field.empty() && field[0] == '&') return convertRadix(field);
  std::string pattern = numberPattern(field);
  if (pattern.empty()) return 0;
  // from_chars takes a "-" but no "+".
  const char* first = pattern.data() + (pattern[0] == '+' ? 1 : 0);
  Number value = 0;
  auto [end, error] = std::from_chars(first, pattern.data() + pattern.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (magnitudeOf(pattern) < 0) return 0;
    value = std::numeric_limits<Number>::max();
    return pattern[0] == '-' ? -value : value;
  }
  if (value == 0) return 0;  // "-0" reads as 0
  return value;
}

}  // namespace

float convertNumber(std::string_view field) {
  return convertAs<float>(field);
}

double convertNumberDouble(std::string_view field) {
  return convertAs<double>(field);
}

float valueOfText(std::string_view text) {
  return convertNumber(text.substr(leadingBlanks(text)));
}

double valueOfTextDouble(std::string_view text) {
  return convertNumberDouble(text.substr(leadingBlanks(text)));
}

int centrePad(int width) {
  int room = 80 - width;
  if (room % 2 == 0) return room / 2;
  int below = room >= 0 ? room / 2 : (room - 1) / 2;  // floor of room / 2
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace jk
