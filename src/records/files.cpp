#include "records/files.h"

#include "console/error_handler.h"
#include "records/number_forms.h"
#include "startup/program_state.h"

namespace jk {

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kItemLimit = 255;
constexpr int kEndOfData = -1;
constexpr int kLimitReached = -2;  // an item ended by its length, not by a byte

void fail(ProgramState& state, int number, const char* operation, const std::string& path,
          std::string reason) {
  raiseRunTimeError(state, RunTimeError{number, operation, path, std::move(reason)});
}

// The 52 of a channel that never opened says why its open failed.
void failNotOpen(ProgramState& state, Channel& channel, const char* operation) {
  std::string reason = "file not open";
  if (!channel.failedReason.empty()) reason += " (" + channel.failedReason + ")";
  fail(state, 52, operation, channel.failedPath, reason);
}

Channel* writable(ProgramState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) {
    failNotOpen(state, channel, "writing");
    return nullptr;
  }
  if (channel.mode == ChannelMode::Input) {
    fail(state, 54, "writing", channel.path, "file open for reading");
    return nullptr;
  }
  return &channel;
}

Channel* readable(ProgramState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) {
    failNotOpen(state, channel, "reading");
    return nullptr;
  }
  if (channel.mode == ChannelMode::Output) {
    fail(state, 54, "reading", channel.path, "file open for writing");
    return nullptr;
  }
  return &channel;
}

// Every write goes to the host at once, so a run stopped by an error leaves in
// the file everything written before it.
void put(ProgramState& state, int number, std::string_view bytes) {
  Channel* channel = writable(state, number);
  if (!channel || bytes.empty()) return;
  if (auto e = state.platform.files.write(channel->handle, bytes))
    fail(state, e.number, "writing", channel->path, e.reason);
}

void refill(ProgramState& state, Channel& channel) {
  std::size_t got = 0;
  channel.position = 0;
  channel.length = 0;
  if (auto e = state.platform.files.read(channel.handle, channel.buffer.data(), kLookAhead, got)) {
    channel.endOfData = true;
    fail(state, e.number, "reading", channel.path, e.reason);
    return;
  }
  channel.length = got;
  if (got == 0) channel.endOfData = true;
}

// The next byte, or kEndOfData at the physical end or at the first Ctrl-Z.
int peek(ProgramState& state, Channel& channel) {
  if (channel.endOfData) return kEndOfData;
  if (channel.position == channel.length) {
    refill(state, channel);
    if (channel.endOfData) return kEndOfData;
  }
  int byte = static_cast<unsigned char>(channel.buffer[channel.position]);
  if (byte == kCtrlZ) {
    channel.endOfData = true;
    return kEndOfData;
  }
  return byte;
}

void advance(Channel& channel) {
  ++channel.position;
}

// What follows an item, given the byte that ended it (already consumed).
void skipSeparator(ProgramState& state, Channel& channel, int ended) {
  if (ended == ' ' || ended == '\t' || ended == '"') {
    int next = peek(state, channel);
    while (next == ' ' || next == '\t') {
      advance(channel);
      next = peek(state, channel);
    }
    if (next == ',') {
      advance(channel);
      return;
    }
    if (next != '\r' && next != '\n') return;  // it begins the next item
    advance(channel);
    ended = next;
  }
  if (ended == '\r') {
    while (peek(state, channel) == '\n') advance(channel);
  } else if (ended == '\n') {
    int next = peek(state, channel);
    if (next == '\r' || next == '\n') advance(channel);
    while (peek(state, channel) == '\n') advance(channel);
  }
}

int skipBlanks(ProgramState& state, Channel& channel) {
  int byte = peek(state, channel);
  while (byte == ' ') {
    advance(channel);
    byte = peek(state, channel);
  }
  return byte;
}

void failPastEnd(ProgramState& state, Channel& channel) {
  fail(state, 62, "reading", channel.path, "input past end");
}

void openChannel(ProgramState& state, int number, const std::string& path, ChannelMode mode,
                 bool replacing) {
  Channel& channel = state.channels[number];
  const char* operation = mode == ChannelMode::Input ? "opening" : "creating";
  if (channel.mode != ChannelMode::Closed) {
    fail(state, 55, operation, path, "file already open");
    return;
  }
  channel.failedPath = path;
  channel.failedReason.clear();
  if (path.empty()) {
    channel.failedReason = "empty file name";
    fail(state, 64, operation, path, "empty file name");
    return;
  }
  FileHandle handle = -1;
  FileSystem& files = state.platform.files;
  HostError e = mode == ChannelMode::Input ? files.openForReading(path, handle)
                : replacing                ? files.openForReplacing(path, handle)
                                           : files.openForWriting(path, handle);
  if (e) {
    channel.failedReason = e.reason;
    fail(state, e.number, operation, path, e.reason);
    return;
  }
  channel.mode = mode;
  channel.handle = handle;
  channel.replacing = replacing;
  channel.path = path;
  channel.position = channel.length = 0;
  channel.endOfData = false;
  if (mode != ChannelMode::Input) return;
  // The first 128 bytes are read at once; a failure here fails the open.
  std::size_t got = 0;
  if (auto e2 = files.read(handle, channel.buffer.data(), kLookAhead, got)) {
    files.discard(handle);
    channel.mode = ChannelMode::Closed;
    channel.failedReason = e2.reason;
    fail(state, e2.number, operation, path, e2.reason);
    return;
  }
  channel.length = got;
  if (got == 0) channel.endOfData = true;
}

}  // namespace

void openForReading(ProgramState& state, int channel, const std::string& path) {
  openChannel(state, channel, path, ChannelMode::Input, false);
}

void openForWriting(ProgramState& state, int channel, const std::string& path) {
  openChannel(state, channel, path, ChannelMode::Output, false);
}

void openForReplacing(ProgramState& state, int channel, const std::string& path) {
  openChannel(state, channel, path, ChannelMode::Output, true);
}

void closeChannel(ProgramState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) return;
  channel.mode = ChannelMode::Closed;
  if (auto e = state.platform.files.close(channel.handle))
    fail(state, e.number, "closing", channel.path, e.reason);
}

void closeAllChannels(ProgramState& state) {
  for (Channel& channel : state.channels) {
    if (channel.mode == ChannelMode::Closed) continue;
    channel.mode = ChannelMode::Closed;
    if (channel.replacing)
      state.platform.files.discard(channel.handle);
    else
      (void)state.platform.files.close(channel.handle);
  }
}

void writeText(ProgramState& state, int channel, std::string_view text) {
  put(state, channel, text);
}

void writeNumber(ProgramState& state, int channel, float n) {
  put(state, channel, printForm(n));
}

void writeBlanks(ProgramState& state, int channel, int count) {
  int n = ((count % 256) + 256) % 256;
  put(state, channel, std::string(static_cast<std::size_t>(n), ' '));
}

void writePictureNumber(ProgramState& state, int channel, std::string_view picture, float n) {
  int positions = 0;
  for (char c : picture)
    if (c == '#') ++positions;
  put(state, channel, pictureForm(positions, n));
}

void writeEndLine(ProgramState& state, int channel) {
  put(state, channel, "\r\n");
}

void writeRecord(ProgramState& state, int channel, const std::vector<RecordField>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (const auto* text = std::get_if<std::string>(&fields[i]))
      line += '"' + *text + '"';
    else
      line += writeForm(std::get<float>(fields[i]));
  }
  line += "\r\n";
  put(state, channel, line);
}

namespace {

// The bytes of one numeric item, its separator consumed. A failed read gives
// no bytes, which convert to 0.
std::string readNumericField(ProgramState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel) return {};
  int byte = skipBlanks(state, *channel);
  if (byte == kEndOfData) {
    failPastEnd(state, *channel);
    return {};
  }
  std::string field;
  for (;;) {
    byte = peek(state, *channel);
    if (byte == kEndOfData || byte == ',' || byte == ' ' || byte == '\r' || byte == '\n') break;
    if (field.size() == kItemLimit) {
      byte = kLimitReached;
      break;
    }
    field += static_cast<char>(byte);
    advance(*channel);
  }
  if (byte == ',') {
    advance(*channel);
  } else if (byte == ' ' || byte == '\r' || byte == '\n') {
    advance(*channel);
    skipSeparator(state, *channel, byte);
  }
  return field;
}

}  // namespace

float readNumericItem(ProgramState& state, int number) {
  return convertNumber(readNumericField(state, number));
}

double readNumericItemDouble(ProgramState& state, int number) {
  return convertNumberDouble(readNumericField(state, number));
}

std::string readTextItem(ProgramState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel) return {};
  int byte = skipBlanks(state, *channel);
  if (byte == kEndOfData) {
    failPastEnd(state, *channel);
    return {};
  }
  std::string text;
  if (byte == '"') {
    advance(*channel);
    for (;;) {
      byte = peek(state, *channel);
      if (byte == kEndOfData) {
        failPastEnd(state, *channel);
        return {};
      }
      if (byte == '"') break;
      if (text.size() == kItemLimit) return text;
      text += static_cast<char>(byte);
      advance(*channel);
    }
    advance(*channel);
    skipSeparator(state, *channel, '"');
    return text;
  }
  for (;;) {
    byte = peek(state, *channel);
    if (byte == kEndOfData) {
      failPastEnd(state, *channel);
      return {};
    }
    if (byte == ',' || byte == '\r' || byte == '\n') break;
    if (text.size() == kItemLimit) return text;
    text += static_cast<char>(byte);
    advance(*channel);
  }
  advance(*channel);
  skipSeparator(state, *channel, byte);
  return text;
}

std::string readWholeLine(ProgramState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel) return {};
  std::string line;
  bool afterLineFeed = false;
  int byte;
  for (;;) {
    byte = peek(state, *channel);
    if (byte == kEndOfData) break;
    // Only a CR ends the line, and not one that directly follows an LF.
    if (byte == '\r' && !afterLineFeed) break;
    if (line.size() == kItemLimit) return line;
    line += static_cast<char>(byte);
    afterLineFeed = byte == '\n';
    advance(*channel);
  }
  if (byte == '\r') {
    advance(*channel);
    while (peek(state, *channel) == '\n') advance(*channel);
    return line;
  }
  if (line.empty()) failPastEnd(state, *channel);
  return line;
}

void lockDoorDirectory(ProgramState& state) {
  if (auto e = state.platform.files.lockDirectory())
    fail(state, e.number, "locking", "the door directory", e.reason);
}

FileIdentity channelIdentity(ProgramState& state, int number) {
  FileIdentity identity;
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) return identity;
  if (state.platform.files.identify(channel.handle, identity)) return FileIdentity{};
  return identity;
}

bool locatePath(ProgramState& state, const std::string& path, PathPlace& place) {
  place = PathPlace{};
  return !path.empty() && !state.platform.files.locatePath(path, place);
}

void deleteFile(ProgramState& state, const std::string& path, const FileIdentity& expected) {
  if (path.empty()) {
    fail(state, 64, "deleting", path, "empty file name");
    return;
  }
  if (auto e = state.platform.files.deleteFile(path, expected))
    fail(state, e.number, "deleting", path, e.reason);
}

void renameFile(ProgramState& state, const std::string& oldPath, const std::string& newPath) {
  if (oldPath.empty() || newPath.empty()) {
    fail(state, 64, "renaming", oldPath + " to " + newPath, "empty file name");
    return;
  }
  if (auto e = state.platform.files.renameFile(oldPath, newPath))
    fail(state, e.number, "renaming", oldPath + " to " + newPath, e.reason);
}

}  // namespace jk
