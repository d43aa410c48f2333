#include "records/files.h"

#include <cmath>
#include <new>
#include <utility>

#include "records/number_forms.h"

namespace jk {

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kItemLimit = 255;
constexpr int kEndOfData = -1;
constexpr int kLimitReached = -2;  // an item ended by its length, not by a byte

// The channel open in mode; 52 when it is closed, which says why its open
// failed, and 54 when it is open the other way.
Channel& openAs(ChannelState& state, int number, ChannelMode mode) {
  Channel& channel = state.channels[number];
  const bool reading = mode == ChannelMode::Input;
  const char* operation = reading ? "reading" : "writing";
  if (channel.mode == ChannelMode::Closed) {
    std::string reason = "file not open";
    if (!channel.failedReason.empty()) reason += " (" + channel.failedReason + ")";
    raiseRunTimeError({kChannelNotOpen, operation, channel.path, reason});
  }
  if (channel.mode != mode)
    raiseRunTimeError({kWrongChannelMode, operation, channel.path,
                       reading ? "file open for writing" : "file open for reading"});
  return channel;
}

// The look-ahead buffer filled afresh; a failure ends the data.
HostError fill(FileSystem& files, Channel& channel) {
  std::size_t got = 0;
  HostError e = files.read(channel.handle, channel.buffer.data(), kLookAhead, got);
  channel.position = 0;
  channel.length = e ? 0 : got;
  channel.endOfData = e || got == 0;
  return e;
}

// The next byte, or kEndOfData at the physical end or at the first Ctrl-Z.
int peek(ChannelState& state, Channel& channel) {
  if (channel.endOfData) return kEndOfData;
  if (channel.position == channel.length) {
    if (HostError e = fill(state.files, channel)) raiseHostError(e, "reading", channel.path);
    if (channel.endOfData) return kEndOfData;
  }
  const int byte = static_cast<unsigned char>(channel.buffer[channel.position]);
  channel.endOfData = byte == kCtrlZ;
  return channel.endOfData ? kEndOfData : byte;
}

void skipWhile(ChannelState& state, Channel& channel, std::string_view bytes) {
  while (bytes.find(static_cast<char>(peek(state, channel))) != std::string_view::npos)
    ++channel.position;
}

// Consumes the byte that ended an item and what follows it; nothing when the
// item ended at the end of the data or at the item limit.
void skipSeparator(ChannelState& state, Channel& channel, int ended) {
  if (ended == kEndOfData || ended == kLimitReached) return;
  ++channel.position;
  if (ended == ' ' || ended == '\t' || ended == '"') {
    skipWhile(state, channel, " \t");
    const int next = peek(state, channel);
    if (next != ',' && next != '\r' && next != '\n') return;  // it begins the next item
    ++channel.position;
    ended = next;
  }
  // A CR right after an LF goes with it; after either, every LF that follows.
  if (ended == '\n' && peek(state, channel) == '\r') ++channel.position;
  if (ended == '\r' || ended == '\n') skipWhile(state, channel, "\n");
}

// Adds to item the bytes up to the first for which ends holds, which is given
// back unconsumed, or up to the item limit (kLimitReached).
template <typename Ends>
int collect(ChannelState& state, Channel& channel, std::string& item, Ends ends) {
  for (;;) {
    int byte = peek(state, channel);
    if (ends(byte)) return byte;
    if (item.size() == kItemLimit) return kLimitReached;
    item += static_cast<char>(byte);
    ++channel.position;
  }
}

// Adds to text the bytes before the first Ctrl-Z, after which nothing is text;
// true when there is one.
bool takeUpToCtrlZ(std::string& text, std::string_view bytes) {
  const std::size_t end = bytes.find(static_cast<char>(kCtrlZ));
  text.append(bytes.substr(0, end));
  return end != std::string_view::npos;
}

[[noreturn]] void failPastEnd(Channel& channel) {
  raiseRunTimeError({kInputPastEnd, "reading", channel.path, "input past end"});
}

// The channel of an item to read, its leading blanks skipped; 62 when no byte
// is left.
Channel& itemStart(ChannelState& state, int number) {
  Channel& channel = openAs(state, number, ChannelMode::Input);
  skipWhile(state, channel, " ");
  if (peek(state, channel) == kEndOfData) failPastEnd(channel);
  return channel;
}

// False when a file to read is not there.
bool openChannel(ChannelState& state, int number, const std::string& path, OpenMode how) {
  Channel& channel = state.channels[number];
  const bool reading = how == OpenMode::kRead;
  const char* operation = reading ? "opening" : "creating";
  if (channel.mode != ChannelMode::Closed)
    raiseRunTimeError({kChannelInUse, operation, path, "file already open"});
  channel.path = path;
  channel.failedReason = path.empty() ? "empty file name" : "";
  if (path.empty()) raiseRunTimeError({kBadFileName, operation, path, "empty file name"});
  FileHandle handle = -1;
  if (HostError e = state.files.open(path, how, handle)) {
    channel.failedReason = e.reason;
    if (e.kind == HostErrorKind::FileNotFound && reading) return false;
    raiseHostError(e, operation, path);
  }
  channel.mode = reading ? ChannelMode::Input : ChannelMode::Output;
  channel.handle = handle;
  channel.replacing = how == OpenMode::kReplace;
  if (!reading) return true;
  // The first 128 bytes are read at once (the look-ahead of a channel open for
  // writing is never used); a failure here fails the open.
  if (HostError e = fill(state.files, channel)) {
    state.files.discard(handle);
    channel.mode = ChannelMode::Closed;
    channel.failedReason = e.reason;
    raiseHostError(e, operation, path);
  }
  return true;
}

// A close whose answer no one waits for (the program is ending, or an error is
// on its way); with no memory left to close the file in, it is let go as it is.
void closeAtTheEnd(FileSystem& files, FileHandle handle) {
  try {
    (void)files.close(handle);
  } catch (const std::bad_alloc&) {
    files.discard(handle);
  }
}

// The bytes of one numeric item, its separator consumed.
std::string readNumericField(ChannelState& state, int number) {
  Channel& channel = itemStart(state, number);
  std::string field;
  int byte = collect(state, channel, field, [](int b) {
    return b == kEndOfData || b == ',' || b == ' ' || b == '\r' || b == '\n';
  });
  skipSeparator(state, channel, byte);
  return field;
}

// A file that is not there (53) is a normal answer; any other failure raises.
bool doneOrMissing(const HostError& e, const char* operation, const std::string& what) {
  if (!e) return true;
  if (e.kind == HostErrorKind::FileNotFound) return false;
  raiseHostError(e, operation, what);
}

constexpr std::size_t kAppendChunk = 4096;

// A file that the append holds open, let go on every way out that does not
// close it.
struct OpenFile {
  FileSystem& files;
  FileHandle handle = -1;

  ~OpenFile() {
    if (handle >= 0) closeAtTheEnd(files, handle);
  }
  HostError open(const std::string& path, OpenMode mode) {
    HostError e = files.open(path, mode, handle);
    if (e) handle = -1;
    return e;
  }
  HostError close() { return files.close(std::exchange(handle, -1)); }
};

}  // namespace

bool openForReading(ChannelState& state, int channel, const std::string& path) {
  return openChannel(state, channel, path, OpenMode::kRead);
}

void openForWriting(ChannelState& state, int channel, const std::string& path) {
  (void)openChannel(state, channel, path, OpenMode::kWrite);
}

void openForReplacing(ChannelState& state, int channel, const std::string& path) {
  (void)openChannel(state, channel, path, OpenMode::kReplace);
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
    if (channel.replacing)
      state.files.discard(channel.handle);
    else
      closeAtTheEnd(state.files, channel.handle);
  }
}

// Every write goes to the host at once, so a run stopped by an error leaves in
// the file everything written before it.
void writeText(ChannelState& state, int number, std::string_view bytes) {
  Channel& channel = openAs(state, number, ChannelMode::Output);
  if (bytes.empty()) return;
  if (auto e = state.files.write(channel.handle, bytes)) raiseHostError(e, "writing", channel.path);
}

void writeRecord(ChannelState& state, int channel, const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ',';
    line += '"' + field + '"';
  }
  writeText(state, channel, line + "\r\n");
}

float readNumericItem(ChannelState& state, int number) {
  return valueOfText(readNumericField(state, number));
}

double readNumericItemDouble(ChannelState& state, int number) {
  return valueOfTextDouble(readNumericField(state, number));
}

std::string readTextItem(ChannelState& state, int number) {
  Channel& channel = itemStart(state, number);
  const bool quoted = peek(state, channel) == '"';
  if (quoted) ++channel.position;
  std::string text;
  int byte = collect(state, channel, text, [quoted](int b) {
    return b == kEndOfData || (quoted ? b == '"' : b == ',' || b == '\r' || b == '\n');
  });
  if (byte == kEndOfData) failPastEnd(channel);
  skipSeparator(state, channel, byte);
  return text;
}

std::string readWholeLine(ChannelState& state, int number) {
  Channel& channel = openAs(state, number, ChannelMode::Input);
  std::string line;
  // Only a CR ends the line, and not one that directly follows an LF.
  int byte = collect(state, channel, line, [&line](int b) {
    return b == kEndOfData || (b == '\r' && (line.empty() || line.back() != '\n'));
  });
  if (byte == kEndOfData && line.empty()) failPastEnd(channel);
  skipSeparator(state, channel, byte);  // a CR and the LFs after it
  return line;
}

std::string readBytes(ChannelState& state, int number) {
  Channel& channel = openAs(state, number, ChannelMode::Input);
  if (peek(state, channel) == kEndOfData) return {};
  std::string held;
  channel.endOfData = takeUpToCtrlZ(
      held, {channel.buffer.data() + channel.position, channel.length - channel.position});
  channel.position += held.size();
  return held;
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
  const Channel& channel = state.channels[number];
  if (channel.mode == ChannelMode::Closed || state.files.identify(channel.handle, identity))
    return FileIdentity{};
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

bool deleteFile(ChannelState& state, const std::string& path, const FileIdentity& expected) {
  if (path.empty()) raiseRunTimeError({kBadFileName, "deleting", path, "empty file name"});
  return doneOrMissing(state.files.deleteFile(path, expected), "deleting", path);
}

bool renameFile(ChannelState& state, const std::string& oldPath, const std::string& newPath) {
  const std::string what = oldPath + " to " + newPath;
  if (oldPath.empty() || newPath.empty())
    raiseRunTimeError({kBadFileName, "renaming", what, "empty file name"});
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

void appendUpToCtrlZ(ChannelState& state, const std::string& from, const std::string& to) {
  std::string text;
  {
    OpenFile source{state.files};
    if (!doneOrMissing(source.open(from, OpenMode::kRead), "opening", from)) return;
    std::array<char, kAppendChunk> buffer;
    for (;;) {
      std::size_t got = 0;
      if (!doneOrMissing(state.files.read(source.handle, buffer.data(), buffer.size(), got),
                         "reading", from))
        return;
      if (got == 0 || takeUpToCtrlZ(text, {buffer.data(), got})) break;
    }
    if (!doneOrMissing(source.close(), "closing", from)) return;
  }
  OpenFile target{state.files};
  if (!doneOrMissing(target.open(to, OpenMode::kAppend), "opening", to)) return;
  if (!text.empty() && !doneOrMissing(state.files.write(target.handle, text), "writing", to))
    return;
  doneOrMissing(target.close(), "closing", to);
}

}  // namespace jk
