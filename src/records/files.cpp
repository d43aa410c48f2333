#include "records/files.h"

#include <array>
#include <cmath>
#include <new>

#include "records/number_forms.h"

namespace jk {

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kItemLimit = 255;
constexpr int kEndOfData = -1;
constexpr int kLimitReached = -2;  // an item ended by its length, not by a byte

[[noreturn]] void fail(int number, const char* operation, const std::string& path,
                       std::string reason) {
  raiseRunTimeError(RunTimeError{number, operation, path, std::move(reason)});
}

// The 52 of a channel that never opened says why its open failed.
[[noreturn]] void failNotOpen(Channel& channel, const char* operation) {
  std::string reason = "file not open";
  if (!channel.failedReason.empty()) reason += " (" + channel.failedReason + ")";
  fail(kChannelNotOpen, operation, channel.failedPath, reason);
}

Channel* writable(ChannelState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) {
    failNotOpen(channel, "writing");
    return nullptr;
  }
  if (channel.mode == ChannelMode::Input) {
    fail(kWrongChannelMode, "writing", channel.path, "file open for reading");
    return nullptr;
  }
  return &channel;
}

Channel* readable(ChannelState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) {
    failNotOpen(channel, "reading");
    return nullptr;
  }
  if (channel.mode == ChannelMode::Output) {
    fail(kWrongChannelMode, "reading", channel.path, "file open for writing");
    return nullptr;
  }
  return &channel;
}

// Every write goes to the host at once, so a run stopped by an error leaves in
// the file everything written before it.
void put(ChannelState& state, int number, std::string_view bytes) {
  Channel* channel = writable(state, number);
  if (!channel || bytes.empty()) return;
  if (auto e = state.files.write(channel->handle, bytes))
    raiseHostError(e, "writing", channel->path);
}

void refill(ChannelState& state, Channel& channel) {
  std::size_t got = 0;
  channel.position = 0;
  channel.length = 0;
  if (auto e = state.files.read(channel.handle, channel.buffer.data(), kLookAhead, got)) {
    channel.endOfData = true;
    raiseHostError(e, "reading", channel.path);
    return;
  }
  channel.length = got;
  if (got == 0) channel.endOfData = true;
}

// The next byte, or kEndOfData at the physical end or at the first Ctrl-Z.
int peek(ChannelState& state, Channel& channel) {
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
void skipSeparator(ChannelState& state, Channel& channel, int ended) {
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

int skipBlanks(ChannelState& state, Channel& channel) {
  int byte = peek(state, channel);
  while (byte == ' ') {
    advance(channel);
    byte = peek(state, channel);
  }
  return byte;
}

[[noreturn]] void failPastEnd(Channel& channel) {
  fail(kInputPastEnd, "reading", channel.path, "input past end");
}

// False when a file to read is not there.
bool openChannel(ChannelState& state, int number, const std::string& path, ChannelMode mode,
                 bool replacing) {
  Channel& channel = state.channels[number];
  const char* operation = mode == ChannelMode::Input ? "opening" : "creating";
  if (channel.mode != ChannelMode::Closed) {
    fail(kChannelInUse, operation, path, "file already open");
  }
  channel.failedPath = path;
  channel.failedReason.clear();
  if (path.empty()) {
    channel.failedReason = "empty file name";
    fail(kBadFileName, operation, path, "empty file name");
  }
  FileHandle handle = -1;
  FileSystem& files = state.files;
  const OpenMode how = mode == ChannelMode::Input ? OpenMode::kRead
                       : replacing                ? OpenMode::kReplace
                                                  : OpenMode::kWrite;
  HostError e = files.open(path, how, handle);
  if (e) {
    channel.failedReason = e.reason;
    if (e.kind == HostErrorKind::FileNotFound && mode == ChannelMode::Input) return false;
    raiseHostError(e, operation, path);
  }
  channel.mode = mode;
  channel.handle = handle;
  channel.replacing = replacing;
  channel.path = path;
  channel.position = channel.length = 0;
  channel.endOfData = false;
  if (mode != ChannelMode::Input) return true;
  // The first 128 bytes are read at once; a failure here fails the open.
  std::size_t got = 0;
  if (auto e2 = files.read(handle, channel.buffer.data(), kLookAhead, got)) {
    files.discard(handle);
    channel.mode = ChannelMode::Closed;
    channel.failedReason = e2.reason;
    raiseHostError(e2, operation, path);
  }
  channel.length = got;
  if (got == 0) channel.endOfData = true;
  return true;
}

}  // namespace

bool openForReading(ChannelState& state, int channel, const std::string& path) {
  return openChannel(state, channel, path, ChannelMode::Input, false);
}

void openForWriting(ChannelState& state, int channel, const std::string& path) {
  (void)openChannel(state, channel, path, ChannelMode::Output, false);
}

void openForReplacing(ChannelState& state, int channel, const std::string& path) {
  (void)openChannel(state, channel, path, ChannelMode::Output, true);
}

void closeChannel(ChannelState& state, int number) {
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) return;
  channel.mode = ChannelMode::Closed;
  if (auto e = state.files.close(channel.handle)) raiseHostError(e, "closing", channel.path);
}

void closeAllChannels(ChannelState& state) {
  for (Channel& channel : state.channels) {
    if (channel.mode == ChannelMode::Closed) continue;
    channel.mode = ChannelMode::Closed;
    if (channel.replacing) {
      state.files.discard(channel.handle);
      continue;
    }
    try {
      (void)state.files.close(channel.handle);
    } catch (const std::bad_alloc&) {
      // The program is ending: with no memory left, the file is let go as it is.
      state.files.discard(channel.handle);
    }
  }
}

void writeText(ChannelState& state, int channel, std::string_view text) {
  put(state, channel, text);
}

void writeNumber(ChannelState& state, int channel, float n) {
  put(state, channel, printForm(n));
}

void writeBlanks(ChannelState& state, int channel, int count) {
  int n = ((count % 256) + 256) % 256;
  put(state, channel, std::string(static_cast<std::size_t>(n), ' '));
}

void writePictureNumber(ChannelState& state, int channel, std::string_view picture, float n) {
  int positions = 0;
  for (char c : picture)
    if (c == '#') ++positions;
  put(state, channel, pictureForm(positions, n));
}

void writeEndLine(ChannelState& state, int channel) {
  put(state, channel, "\r\n");
}

void writeRecord(ChannelState& state, int channel, const std::vector<RecordField>& fields) {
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
std::string readNumericField(ChannelState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel) return {};
  int byte = skipBlanks(state, *channel);
  if (byte == kEndOfData) {
    failPastEnd(*channel);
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

float readNumericItem(ChannelState& state, int number) {
  return convertNumber(readNumericField(state, number));
}

double readNumericItemDouble(ChannelState& state, int number) {
  return convertNumberDouble(readNumericField(state, number));
}

std::string readTextItem(ChannelState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel) return {};
  int byte = skipBlanks(state, *channel);
  if (byte == kEndOfData) {
    failPastEnd(*channel);
    return {};
  }
  std::string text;
  if (byte == '"') {
    advance(*channel);
    for (;;) {
      byte = peek(state, *channel);
      if (byte == kEndOfData) {
        failPastEnd(*channel);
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
      failPastEnd(*channel);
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

std::string readWholeLine(ChannelState& state, int number) {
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
  if (line.empty()) failPastEnd(*channel);
  return line;
}

std::string readBytes(ChannelState& state, int number) {
  Channel* channel = readable(state, number);
  if (!channel || peek(state, *channel) == kEndOfData) return {};
  std::string_view held(channel->buffer.data() + channel->position,
                        channel->length - channel->position);
  std::size_t end = held.find(static_cast<char>(kCtrlZ));
  if (end != std::string_view::npos) {
    held = held.substr(0, end);
    channel->endOfData = true;
  }
  channel->position += held.size();
  return std::string(held);
}

void lockDoorDirectory(ChannelState& state, Clock& clock, int waitSeconds) {
  // The clock's waits are counted, not timed: the lock is tried after each.
  constexpr int kTicksBetweenTries = 2;
  const long tries = std::lround(waitSeconds * kTicksPerSecond / kTicksBetweenTries);
  for (long tried = 0;; ++tried) {
    HostError e = state.files.lockDirectory();
    if (!e) return;
    if (e.kind != HostErrorKind::LockHeld || tried >= tries) {
      if (e.kind == HostErrorKind::LockHeld && waitSeconds > 0)
        e.reason += " after a wait of " + std::to_string(waitSeconds) +
                    (waitSeconds == 1 ? " second" : " seconds");
      raiseHostError(e, "locking", "the door directory");
    }
    clock.sleep(kTicksBetweenTries);
  }
}

void changeDirectory(ChannelState& state, const std::string& directory) {
  if (HostError e = state.files.changeDirectory(directory))
    raiseHostError(e, "changing to", directory);
}

FileIdentity channelIdentity(ChannelState& state, int number) {
  FileIdentity identity;
  Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed) return identity;
  if (state.files.identify(channel.handle, identity)) return FileIdentity{};
  return identity;
}

std::string channelNameOnDisk(ChannelState& state, int number) {
  const Channel& channel = state.channels[number];
  std::string name = state.files.nameOf(channel.handle);
  return name.empty() ? channel.path : name;
}

std::vector<std::string> spellingsOf(ChannelState& state, const std::string& name) {
  return state.files.spellingsOf(name);
}

HostError locatePathOrError(ChannelState& state, const std::string& path, PathPlace& place) {
  return state.files.locatePath(path, place);
}

bool locatePath(ChannelState& state, const std::string& path, PathPlace& place) {
  place = PathPlace{};
  return !path.empty() && !state.files.locatePath(path, place);
}

namespace {

// A file that is not there (53) is a normal answer; any other failure raises.
bool doneOrMissing(const HostError& e, const char* operation, const std::string& what) {
  if (!e) return true;
  if (e.kind == HostErrorKind::FileNotFound) return false;
  raiseHostError(e, operation, what);
}

}  // namespace

bool deleteFile(ChannelState& state, const std::string& path, const FileIdentity& expected) {
  if (path.empty()) fail(kBadFileName, "deleting", path, "empty file name");
  return doneOrMissing(state.files.deleteFile(path, expected), "deleting", path);
}

bool renameFile(ChannelState& state, const std::string& oldPath, const std::string& newPath) {
  const std::string what = oldPath + " to " + newPath;
  if (oldPath.empty() || newPath.empty()) fail(kBadFileName, "renaming", what, "empty file name");
  return doneOrMissing(state.files.renameFile(oldPath, newPath), "renaming", what);
}

HostError moveFile(ChannelState& state, const std::string& path, const FileIdentity& expected,
                   const std::string& target) {
  return state.files.moveFile(path, expected, target);
}

HostError findCopy(ChannelState& state, const std::string& path, const FileIdentity& expected,
                   const std::string& directory,
                   const std::function<bool(const std::string&)>& isCandidate, std::string& copy) {
  return state.files.findCopy(path, expected, directory, isCandidate, copy);
}

namespace {

constexpr std::size_t kAppendChunk = 4096;

// A file that the append holds open, closed on every way out.
struct OpenFile {
  FileSystem& files;
  FileHandle handle = -1;

  explicit OpenFile(FileSystem& f) : files(f) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle < 0) return;
    try {
      (void)files.close(handle);
    } catch (const std::bad_alloc&) {
      files.discard(handle);  // no memory left to close it in: let go as it is
    }
  }
  HostError open(const std::string& path, OpenMode mode) {
    HostError e = files.open(path, mode, handle);
    if (e) handle = -1;
    return e;
  }
  HostError close() {
    FileHandle h = handle;
    handle = -1;
    return files.close(h);
  }
};

}  // namespace

void appendUpToCtrlZ(ChannelState& state, const std::string& from, const std::string& to) {
  std::string text;
  {
    OpenFile source(state.files);
    if (!doneOrMissing(source.open(from, OpenMode::kRead), "opening", from)) return;
    std::array<char, kAppendChunk> buffer;
    for (;;) {
      std::size_t got = 0;
      if (!doneOrMissing(state.files.read(source.handle, buffer.data(), buffer.size(), got),
                         "reading", from))
        return;
      if (got == 0) break;
      std::string_view bytes(buffer.data(), got);
      std::size_t end = bytes.find(static_cast<char>(kCtrlZ));
      text.append(bytes.substr(0, end));
      if (end != std::string_view::npos) break;  // nothing after a Ctrl-Z is text
    }
    if (!doneOrMissing(source.close(), "closing", from)) return;
  }
  OpenFile target(state.files);
  if (!doneOrMissing(target.open(to, OpenMode::kAppend), "opening", to)) return;
  if (!text.empty() && !doneOrMissing(state.files.write(target.handle, text), "writing", to))
    return;
  doneOrMissing(target.close(), "closing", to);
}

}  // namespace jk
