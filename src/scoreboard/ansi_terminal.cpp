#include "scoreboard/ansi_terminal.h"

#include <algorithm>

#include "platform/code_page_437.h"

namespace jk {

namespace {

constexpr unsigned char kBell = 0x07;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kEscape = 0x1B;
constexpr int kTabWidth = 8;
// A parameter larger than any screen distance means no more than that.
constexpr int kParameterLimit = 9999;

bool intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool finalByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

AnsiTerminal::AnsiTerminal() {
  growTo(kTerminalRows);
}

void AnsiTerminal::growTo(std::size_t rows) {
  if (rows_.size() < rows) rows_.resize(rows);
}

bool AnsiTerminal::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (ended_) return false;
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kCtrlZ) {
      ended_ = true;
      return false;
    }
    switch (state_) {
      case State::kText:
        text(byte);
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kSequence;
          parameters_.fill(0);
          given_.fill(false);
          parameterCount_ = 0;
          privateOrIntermediate_ = false;
        } else if (byte == kEscape) {
          // A second escape begins the sequence anew.
        } else if (intermediate(byte)) {
          state_ = State::kEscapeIntermediate;
        } else if (byte >= 0x30 && byte <= 0x7E) {
          state_ = State::kText;  // a two-byte sequence: none means anything here
        } else {
          state_ = State::kText;
          text(byte);
        }
        break;
      case State::kEscapeIntermediate:
        if (byte == kEscape) {
          state_ = State::kEscape;
        } else if (intermediate(byte)) {
          // more of the same sequence
        } else if (byte >= 0x30 && byte <= 0x7E) {
          state_ = State::kText;
        } else {
          state_ = State::kText;
          text(byte);
        }
        break;
      case State::kSequence:
        if (byte >= '0' && byte <= '9') {
          if (parameterCount_ == 0) parameterCount_ = 1;
          std::size_t i = parameterCount_ - 1;
          if (i < kMaxParameters) {
            parameters_[i] = std::min(kParameterLimit, parameters_[i] * 10 + (byte - '0'));
            given_[i] = true;
          }
        } else if (byte == ';') {
          if (parameterCount_ == 0) parameterCount_ = 1;
          ++parameterCount_;
        } else if (byte >= 0x3A && byte <= 0x3F) {
          privateOrIntermediate_ = true;  // ':' sub-parameters, '<', '=', '>', '?' modes
        } else if (intermediate(byte)) {
          privateOrIntermediate_ = true;
        } else if (finalByte(byte)) {
          state_ = State::kText;
          if (!privateOrIntermediate_) sequence(byte);
        } else if (byte == kEscape) {
          state_ = State::kEscape;
        } else {
          // A control or a byte of 128 or more breaks the sequence off.
          state_ = State::kText;
          text(byte);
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
    case kCarriageReturn:
      column_ = 1;
      pendingWrap_ = false;
      return;
    case kLineFeed:
      pendingWrap_ = false;
      lineFeed();
      return;
    case kTab:
      if (!pendingWrap_)
        column_ = std::min(kTerminalColumns, ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1);
      return;
    case kBackspace:
      pendingWrap_ = false;
      if (column_ > 1) --column_;
      return;
    case kBell:
      return;
    default:
      put(byte);
  }
}

TerminalCell AnsiTerminal::erased() const {
  TerminalCell cell;
  cell.background = static_cast<unsigned char>(reverse_ ? foreground_ : background_);
  cell.foreground = static_cast<unsigned char>(reverse_ ? background_ : foreground_);
  return cell;
}

void AnsiTerminal::put(unsigned char character) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    column_ = 1;
    lineFeed();
    if (ended_) return;
  }
  TerminalCell cell;
  cell.character = character;
  int foreground = reverse_ ? background_ : foreground_;
  int background = reverse_ ? foreground_ : background_;
  if (bold_) foreground += 8;
  if (concealed_) foreground = background;
  cell.foreground = static_cast<unsigned char>(foreground);
  cell.background = static_cast<unsigned char>(background);
  cell.blink = blink_;
  screenRow(row_)[static_cast<std::size_t>(column_) - 1] = cell;
  if (column_ == kTerminalColumns)
    pendingWrap_ = true;
  else
    ++column_;
}

void AnsiTerminal::lineFeed() {
  if (row_ < kTerminalRows) {
    ++row_;
    return;
  }
  if (top_ + kTerminalRows + 1 > kTerminalRowCap) {
    ended_ = true;
    return;
  }
  ++top_;
  growTo(top_ + kTerminalRows);
}

int AnsiTerminal::parameter(std::size_t index, int otherwise) const {
  if (index < parameterCount_ && index < kMaxParameters && given_[index]) return parameters_[index];
  return otherwise;
}

void AnsiTerminal::sequence(unsigned char final) {
  // A distance of 0 moves as far as 1, as a position of 0 is the first.
  auto distance = [this] { return std::max(1, parameter(0, 1)); };
  switch (final) {
    case 'm':
      selectGraphicRendition();
      return;
    case 'H':
    case 'f':
      row_ = std::clamp(parameter(0, 1), 1, kTerminalRows);
      column_ = std::clamp(parameter(1, 1), 1, kTerminalColumns);
      pendingWrap_ = false;
      return;
    case 'A':
      row_ = std::max(1, row_ - distance());
      pendingWrap_ = false;
      return;
    case 'B':
      row_ = std::min(kTerminalRows, row_ + distance());
      pendingWrap_ = false;
      return;
    case 'C':
      column_ = std::min(kTerminalColumns, column_ + distance());
      pendingWrap_ = false;
      return;
    case 'D':
      column_ = std::max(1, column_ - distance());
      pendingWrap_ = false;
      return;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      return;
    case 'u':
      row_ = savedRow_;
      column_ = savedColumn_;
      pendingWrap_ = false;
      return;
    case 'J':
      eraseDisplay(parameter(0, 0));
      return;
    case 'K':
      eraseLine(parameter(0, 0));
      return;
    default:
      return;  // nothing an ANSI terminal of the DOS era would do
  }
}

void AnsiTerminal::selectGraphicRendition() {
  std::size_t count = std::max<std::size_t>(1, std::min(parameterCount_, kMaxParameters));
  for (std::size_t i = 0; i < count; ++i) {
    int value = parameter(i, 0);
    if (value == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = concealed_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 5) {
      blink_ = true;
    } else if (value == 7) {
      reverse_ = true;
    } else if (value == 8) {
      concealed_ = true;
    } else if (value >= 30 && value <= 37) {
      foreground_ = value - 30;
    } else if (value >= 40 && value <= 47) {
      background_ = value - 40;
    }
    // Anything else (a later terminal's 22, 39 or 38;5;n) changes nothing.
  }
}

void AnsiTerminal::eraseDisplay(int how) {
  if (how == 2) freshScreen();
  if (how != 0 && how != 1) return;
  const TerminalCell blank = erased();
  for (int r = 1; r <= kTerminalRows; ++r) {
    if ((how == 0 && r < row_) || (how == 1 && r > row_)) continue;
    TerminalRow& cells = screenRow(r);
    for (int c = 1; c <= kTerminalColumns; ++c) {
      bool erase = r != row_ || (how == 0 ? c >= column_ : c <= column_);
      if (erase) cells[static_cast<std::size_t>(c) - 1] = blank;
    }
  }
}

void AnsiTerminal::eraseLine(int how) {
  if (how > 2) return;
  const TerminalCell blank = erased();
  TerminalRow& cells = screenRow(row_);
  for (int c = 1; c <= kTerminalColumns; ++c) {
    bool erase = how == 2 || (how == 0 ? c >= column_ : c <= column_);
    if (erase) cells[static_cast<std::size_t>(c) - 1] = blank;
  }
}

void AnsiTerminal::freshScreen() {
  std::size_t used = 0;
  for (int r = 1; r <= kTerminalRows; ++r) {
    const TerminalRow& cells = screenRow(r);
    if (std::any_of(cells.begin(), cells.end(), [](const TerminalCell& c) { return !c.blank(); }))
      used = static_cast<std::size_t>(r);
  }
  if (top_ + used + kTerminalRows > kTerminalRowCap) {
    ended_ = true;
    return;
  }
  top_ += used;
  growTo(top_ + kTerminalRows);
  const TerminalCell blank = erased();
  for (int r = 1; r <= kTerminalRows; ++r) screenRow(r).fill(blank);
  row_ = column_ = 1;
  pendingWrap_ = false;
}

std::size_t AnsiTerminal::rowCount() const {
  std::size_t count = rows_.size();
  while (count > 0 && std::all_of(rows_[count - 1].begin(), rows_[count - 1].end(),
                                  [](const TerminalCell& c) { return c.blank(); }))
    --count;
  return count;
}

std::string AnsiTerminal::rowText(std::size_t index) const {
  std::string text;
  for (const TerminalCell& cell : rows_[index]) appendUtf8(text, glyphOf(cell.character));
  return text;
}

}  // namespace jk
