#include "scoreboard/ansi_terminal.h"

#include <algorithm>
#include <tuple>

#include "platform/code_page_437.h"

namespace jk {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kEscape = 0x1B;
constexpr int kTabWidth = 8;
// A parameter larger than any screen distance means no more than that.
constexpr int kParameterLimit = 9999;

bool blankRow(const TerminalRow& row) {
  return std::ranges::all_of(row, &TerminalCell::blank);
}

}  // namespace

bool AnsiTerminal::feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kCtrlZ) ended_ = true;
    if (ended_) return false;
    // A byte that breaks a sequence off (a control, an escape that begins
    // the next one, or a byte of 127 or more) is taken as text again.
    if (byte < 0x20 || byte > 0x7E) state_ = State::kText;
    switch (state_) {
      case State::kText:
        text(byte);
        break;
      case State::kEscape:
      case State::kEscapeIntermediate:
        if (byte == '[' && state_ == State::kEscape) {
          state_ = State::kSequence;
          parameters_.fill(std::nullopt);
          parameterIndex_ = 0;
        } else {
          // Intermediate bytes (0x20 to 0x2F) lead on to the final one; a
          // two-byte sequence means nothing here.
          state_ = byte < 0x30 ? State::kEscapeIntermediate : State::kText;
        }
        break;
      case State::kSequence:
      case State::kIgnoredSequence:
        if (byte >= '0' && byte <= '9') {
          if (parameterIndex_ < kMaxParameters) {
            std::optional<int>& value = parameters_[parameterIndex_];
            value = std::min(kParameterLimit, value.value_or(0) * 10 + (byte - '0'));
          }
        } else if (byte == ';') {
          ++parameterIndex_;
        } else if (byte < 0x40) {
          // Intermediate bytes, ':' sub-parameters, and '<', '=', '>', '?' modes.
          state_ = State::kIgnoredSequence;
        } else {
          if (state_ == State::kSequence) sequence(byte);
          state_ = State::kText;
        }
        break;
    }
  }
  return !ended_;
}

void AnsiTerminal::text(unsigned char byte) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      return;
    case '\r':
      column_ = 1;
      pendingWrap_ = false;
      return;
    case '\n':
      pendingWrap_ = false;
      if (row_ < kTerminalRows)
        ++row_;
      else
        scroll(1);
      return;
    case '\t':
      if (!pendingWrap_)
        column_ = std::min(kTerminalColumns, ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1);
      return;
    case '\b':
      pendingWrap_ = false;
      if (column_ > 1) --column_;
      return;
    case '\a':
      return;
    default:
      put(byte);
  }
}

TerminalCell AnsiTerminal::erased() const {
  return {.foreground = static_cast<unsigned char>(reverse_ ? background_ : foreground_),
          .background = static_cast<unsigned char>(reverse_ ? foreground_ : background_)};
}

void AnsiTerminal::put(unsigned char character) {
  if (pendingWrap_) {
    // The character goes to the start of the next row, as after CR LF.
    text('\r');
    text('\n');
    if (ended_) return;
  }
  // A character takes the colours an erase would leave, and the rest of the
  // rendition on top.
  TerminalCell cell = erased();
  cell.character = character;
  if (bold_) cell.foreground += 8;
  if (concealed_) cell.foreground = cell.background;
  cell.blink = blink_;
  screenRow(row_)[static_cast<std::size_t>(column_) - 1] = cell;
  // Any pending wrap was taken above; one begins only at the last column.
  pendingWrap_ = column_ == kTerminalColumns;
  if (!pendingWrap_) ++column_;
}

void AnsiTerminal::scroll(std::size_t rows) {
  // Called only while the text goes on: passing the cap is what ends it.
  ended_ = top_ + rows + kTerminalRows > kTerminalRowCap;
  if (ended_) return;
  top_ += rows;
  rows_.resize(top_ + kTerminalRows);
}

void AnsiTerminal::sequence(unsigned char final) {
  // A distance of 0 moves as far as 1, as a position of 0 is the first.
  const int distance = std::max(1, parameter(0, 1));
  const int line = (row_ - 1) * kTerminalColumns;
  switch (final) {
    case 'm':
      selectGraphicRendition();
      return;
    case 's':
      saved_ = {row_, column_};
      return;
    case 'J':
      if (parameter(0, 0) == 2)
        freshScreen();
      else
        erase(parameter(0, 0), 0, kTerminalRows * kTerminalColumns - 1);
      return;
    case 'K':
      erase(parameter(0, 0), line, line + kTerminalColumns - 1);
      return;
    case 'H':
    case 'f':
      row_ = std::clamp(parameter(0, 1), 1, kTerminalRows);
      column_ = std::clamp(parameter(1, 1), 1, kTerminalColumns);
      break;
    case 'A':
    case 'B':
      row_ = std::clamp(row_ + (final == 'A' ? -distance : distance), 1, kTerminalRows);
      break;
    case 'C':
    case 'D':
      column_ = std::clamp(column_ + (final == 'D' ? -distance : distance), 1, kTerminalColumns);
      break;
    case 'u':
      std::tie(row_, column_) = saved_;
      break;
    default:
      return;  // nothing an ANSI terminal of the DOS era would do
  }
  // Every move of the cursor leaves it where the next character goes.
  pendingWrap_ = false;
}

void AnsiTerminal::selectGraphicRendition() {
  const std::size_t count = std::min(parameterIndex_ + 1, kMaxParameters);
  for (std::size_t i = 0; i < count; ++i) {
    const int value = parameter(i, 0);
    if (value == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = concealed_ = false;
    }
    if (value == 1) bold_ = true;
    if (value == 5) blink_ = true;
    if (value == 7) reverse_ = true;
    if (value == 8) concealed_ = true;
    if (value >= 30 && value <= 37) foreground_ = value - 30;
    if (value >= 40 && value <= 47) background_ = value - 40;
    // Anything else (a later terminal's 22, 39 or 38;5;n) changes nothing.
  }
}

void AnsiTerminal::erase(int how, int first, int last) {
  if (how > 2) return;  // 0, 1 and 2 are the only erases
  const int cursor = (row_ - 1) * kTerminalColumns + column_ - 1;
  if (how == 0) first = cursor;
  if (how == 1) last = cursor;
  const TerminalCell blank = erased();
  for (int at = first; at <= last; ++at)
    screenRow(at / kTerminalColumns + 1)[static_cast<std::size_t>(at % kTerminalColumns)] = blank;
}

void AnsiTerminal::freshScreen() {
  int used = kTerminalRows;
  while (used > 0 && blankRow(screenRow(used))) --used;
  scroll(static_cast<std::size_t>(used));
  if (ended_) return;
  row_ = column_ = 1;
  pendingWrap_ = false;
  erase(2, 0, kTerminalRows * kTerminalColumns - 1);
}

std::size_t AnsiTerminal::rowCount() const {
  std::size_t count = rows_.size();
  while (count > 0 && blankRow(rows_[count - 1])) --count;
  return count;
}

std::string AnsiTerminal::rowText(std::size_t index) const {
  std::string text;
  for (const TerminalCell& cell : rows_[index]) appendUtf8(text, glyphOf(cell.character));
  return text;
}

}  // namespace jk
