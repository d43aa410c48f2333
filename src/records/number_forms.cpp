#include "records/number_forms.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace jk {

namespace {

// The digits of |n| as a single-precision number shows them: up to seven
// significant digits, no leading zero before the point, an exponent outside
// the range where plain digits read well (".5", "123", "1.5E+07", "1E-03").
std::string magnitudeText(float n) {
  double v = std::fabs(static_cast<double>(n));
  if (v == 0) return "0";
  if (v < 1e7 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", v);
  std::string text(buffer);
  auto e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // seven digits
  int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -2 && exponent < 7) {
    std::string out;
    if (exponent < 0) {
      out = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
      out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return out;
  }
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char expText[16];
  std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + expText;
}

bool negative(float n) {
  return n < 0;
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

}  // namespace

std::string printForm(float n) {
  return numberToText(n) + " ";
}

std::string numberToText(float n) {
  return (negative(n) ? "-" : " ") + magnitudeText(n);
}

std::string writeForm(float n) {
  return (negative(n) ? "-" : "") + magnitudeText(n);
}

std::string pictureForm(int positions, float n) {
  float whole = std::round(n);  // halves away from zero
  if (whole == 0) whole = 0;    // no "-0"
  std::string text = writeForm(whole);
  if (static_cast<int>(text.size()) > positions) return "%" + writeForm(whole) + " ";
  return std::string(static_cast<std::size_t>(positions) - text.size(), ' ') + text;
}

float convertNumber(std::string_view field) {
  if (!field.empty() && field[0] == '&') return convertRadix(field);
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
  if (!digits) return 0;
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
  // A value beyond the single-precision range is held as its largest value.
  double value = std::strtod(pattern.c_str(), nullptr);
  if (std::isinf(value) || std::fabs(value) > FLT_MAX) return value < 0 ? -FLT_MAX : FLT_MAX;
  float result = std::strtof(pattern.c_str(), nullptr);
  if (result == 0) return 0;  // "-0" reads as 0
  return result;
}

float valueOfText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return convertNumber(text.substr(i));
}

int centrePad(int width) {
  int room = 80 - width;
  if (room % 2 == 0) return room / 2;
  int below = room >= 0 ? room / 2 : (room - 1) / 2;  // floor of room / 2
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace jk
