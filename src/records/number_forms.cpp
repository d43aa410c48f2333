#include "records/number_forms.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// A single-precision value is held exactly as a double, so its forms are the
// same either way.
std::string printForm(float n) {
  return printForm(static_cast<double>(n));
}

std::string numberToText(float n) {
  return numberToText(static_cast<double>(n));
}

std::string writeForm(float n) {
  return writeForm(static_cast<double>(n));
}

std::string pictureForm(int positions, float n) {
  return pictureForm(positions, static_cast<double>(n));
}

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

// The common case of the door's files, a whole number of up to 15 digits with
// an optional sign, converted without the library's general reader; its value
// is exact in a double, and rounds to a float as the reader would round it.
// False when the pattern is anything else.
bool smallWholeNumber(const std::string& pattern, double& value) {
  std::size_t i = pattern[0] == '+' || pattern[0] == '-' ? 1 : 0;
  if (pattern.size() == i || pattern.size() - i > 15) return false;
  long long whole = 0;
  for (std::size_t j = i; j < pattern.size(); ++j) {
    char c = pattern[j];
    if (c < '0' || c > '9') return false;
    whole = whole * 10 + (c - '0');
  }
  value = static_cast<double>(pattern[0] == '-' ? -whole : whole);
  return true;
}

}  // namespace

float convertNumber(std::string_view field) {
  if (!field.empty() && field[0] == '&') return convertRadix(field);
  std::string pattern = numberPattern(field);
  double whole = 0;
  if (!pattern.empty() && smallWholeNumber(pattern, whole))
    return whole == 0 ? 0.0f : static_cast<float>(whole);
  if (pattern.empty()) return 0;
  // A value beyond the single-precision range is held as its largest value.
  double value = std::strtod(pattern.c_str(), nullptr);
  if (std::isinf(value) || std::fabs(value) > FLT_MAX) return value < 0 ? -FLT_MAX : FLT_MAX;
  float result = std::strtof(pattern.c_str(), nullptr);
  if (result == 0) return 0;  // "-0" reads as 0
  return result;
}

double convertNumberDouble(std::string_view field) {
  if (!field.empty() && field[0] == '&') return convertRadix(field);
  std::string pattern = numberPattern(field);
  if (pattern.empty()) return 0;
  double whole = 0;
  if (smallWholeNumber(pattern, whole)) return whole == 0 ? 0.0 : whole;
  double value = std::strtod(pattern.c_str(), nullptr);
  if (std::isinf(value)) return value < 0 ? -DBL_MAX : DBL_MAX;
  if (value == 0) return 0;  // "-0" reads as 0
  return value;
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
