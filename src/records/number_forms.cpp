#include "records/number_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // seven digits
  int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -2 && exponent < 0) return (exponent == -1 ? "." : ".0") + digits;
  if (exponent >= 0 && exponent < 7) {
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return digits.append(whole - digits.size(), '0');
    return digits.insert(whole, 1, '.');
  }
  // A sign and at least two digits, written here: a C library may give three.
  if (digits.size() > 1) digits.insert(1, 1, '.');
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return digits + exponentText;
}

// &H1F, &O17, &Q17, &17, &B101: a signed whole number of 16 bits.
float convertRadix(std::string_view field) {
  // The letter after the "&" names the base; without one the digits are octal.
  constexpr std::string_view kLetters = "HBOQ";
  constexpr int kBases[] = {16, 2, 8, 8};
  const std::size_t letter = field.size() > 1 ? kLetters.find(static_cast<char>(field[1] & ~0x20))
                                              : std::string_view::npos;
  const int base = letter == std::string_view::npos ? 8 : kBases[letter];
  unsigned value = 0;
  for (std::size_t i = letter == std::string_view::npos ? 1 : 2; i < field.size(); ++i) {
    unsigned digit = 0;
    if (std::from_chars(&field[i], &field[i] + 1, digit, base).ec != std::errc{}) break;
    value = (value * static_cast<unsigned>(base) + digit) & 0xFFFFu;
  }
  return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

// The decimal exponent of the leading digit of a number pattern, near enough
// to tell a value too large for its type from one too small.
long magnitudeOf(std::string_view pattern) {
  const std::string_view mantissa = pattern.substr(0, pattern.find('e'));
  const auto point = static_cast<long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto leading = static_cast<long>(mantissa.find_first_of("123456789"));
  long exponent = 0;
  if (mantissa.size() < pattern.size()) {
    const char* digits = pattern.data() + mantissa.size() + 1;
    std::from_chars(digits + (*digits == '+' ? 1 : 0), pattern.data() + pattern.size(), exponent);
  }
  return (leading < point ? point - leading - 1 : point - leading) + exponent;
}

// The one numeric reader: the number pattern (sign, digits, point, E or D
// exponent) after the text's leading blanks, its value rounded once to Number, as
// the C locale reads it whatever the host's locale; a value beyond the type's
// range is held as its largest value, one below it as 0.
template <typename Number>
Number valueAs(std::string_view input) {
  const std::string_view field = input.substr(std::min(input.find_first_not_of(' '), input.size()));
  if (field.starts_with('&')) return convertRadix(field);
  // from_chars reads the pattern once every D or E is an "e" (the one that
  // magnitudeOf looks for); it takes no "+" in front, and where the pattern
  // has no digit it would take an "inf" or a "nan".
  std::string text(field);
  std::ranges::replace_if(
      text, [](char c) { return c == 'D' || c == 'd' || c == 'E'; }, 'e');
  const std::size_t body = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  if (body == text.size() ||
      std::string_view(".0123456789").find(text[body]) == std::string_view::npos)
    return 0;
  const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
  Number value = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (magnitudeOf(std::string_view(first, end)) < 0) return 0;
    value = std::numeric_limits<Number>::max();
    return *first == '-' ? -value : value;
  }
  return value == 0 ? 0 : value;  // "-0" reads as 0
}

}  // namespace

// A single-precision value is held exactly as a double, so one set of forms
// serves both.
std::string printForm(double n) {
  return numberToText(n) += ' ';
}

// A "-0" has the sign blank.
std::string numberToText(double n) {
  return std::string(n < 0 ? "-" : " ").append(magnitudeText(n));
}

std::string writeForm(double n) {
  return std::string(n < 0 ? "-" : "").append(magnitudeText(n));
}

std::string pictureForm(int positions, double n) {
  std::string text = writeForm(std::round(n));  // halves away from zero
  if (static_cast<int>(text.size()) > positions) return '%' + text + ' ';
  return text.insert(0, static_cast<std::size_t>(positions) - text.size(), ' ');
}

float valueOfText(std::string_view text) {
  return valueAs<float>(text);
}

double valueOfTextDouble(std::string_view text) {
  return valueAs<double>(text);
}

int centrePad(int width) {
  // The host's rounding gives a half to the even neighbour.
  return static_cast<int>(std::lrint((80 - width) / 2.0));
}

}  // namespace jk
