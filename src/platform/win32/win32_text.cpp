/*
 * Converts between the program's code page 437 bytes, UTF-8 and UTF-16, and cuts the program name
 * off a command line. For bytes from 0x80 up, widen asks glyphOf directly and narrow searches the
 * same glyphs backwards, so both directions rest on one table.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

#include <algorithm>
#include <ranges>

#include "platform/code_page_437.h"

namespace jk {

std::wstring widen(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    // A plain char may be signed, and 0x81 would then be negative and pass the ASCII test.
    auto byte = static_cast<unsigned char>(b);
    out += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(glyphOf(byte));
  }
  return out;
}

std::wstring widenUtf8(std::string_view text) {
  if (text.empty()) return {};
  // The first call only measures. Empty text has returned already, because Windows treats a length
  // of 0 as an error.
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string narrow(std::wstring_view text) {
  constexpr auto kHighBytes = std::views::iota(0x80, 0x100);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Skips the low surrogate; c keeps the high one, which matches no glyph.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ++i;  // one '?' per character
    auto byte = std::ranges::find(kHighBytes, static_cast<char32_t>(c),
                                  [](int b) { return glyphOf(static_cast<unsigned char>(b)); });
    out += byte == kHighBytes.end() ? '?' : static_cast<char>(*byte);
  }
  return out;
}

std::wstring commandTailOf(std::wstring_view commandLine) {
  // The program name ends at the closing quote when it is quoted, else at the
  // first blank; the C runtime reads it the same way.
  std::size_t end = commandLine.find_first_of(L" \t");
  if (commandLine.starts_with(L'"')) {
    std::size_t close = commandLine.find(L'"', 1);
    end = close == std::wstring_view::npos ? close : close + 1;
  }
  // With end at npos nothing is found, so the tail is empty.
  std::size_t tail = commandLine.find_first_not_of(L" \t", end);
  return tail == std::wstring_view::npos ? std::wstring() : std::wstring(commandLine.substr(tail));
}

}  // namespace jk
