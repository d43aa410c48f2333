#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "records/run_time_error.h"

namespace jk {

constexpr int kChannelCount = 16;
constexpr std::size_t kLookAhead = 128;

enum class ChannelMode { Closed, Input, Output };

// One numbered channel: the open file, its mode, and for reading the 128-byte
// look-ahead buffer.
struct Channel {
  ChannelMode mode = ChannelMode::Closed;
  FileHandle handle = -1;
  bool replacing = false;  // opened to replace a file whole at close
  std::string path;        // that of the last open, whether it failed or not
  std::array<char, kLookAhead> buffer{};
  std::size_t position = 0;
  std::size_t length = 0;
  bool endOfData = false;  // the physical end or a Ctrl-Z has been met
  // Why the last open on this channel failed, for the report of a later 52.
  std::string failedReason;
};

// The part of the program-wide state that files are opened through: the
// channels and the file system they reach. Every stage reaches its files
// through the operations below.
struct ChannelState {
  explicit ChannelState(FileSystem& f) : files(f) {}
  FileSystem& files;
  std::array<Channel, kChannelCount> channels;
};

// The channels the stages use.
constexpr int kDataChannel = 3;      // Config file, Game files, Index file
constexpr int kBulletinChannel = 5;  // the bulletin being written
constexpr int kHallOfFameChannel = 6;

// Every operation raises its failures as numbered run-time errors, which
// unwind to the error screen. A file that is not there (53) is a normal
// answer of the operations that may meet one: they return false and leave
// everything as it was.

// False when the file does not exist; the channel stays closed, and a read
// from it then fails with 52.
bool openForReading(ChannelState& state, int channel, const std::string& path);
void openForWriting(ChannelState& state, int channel, const std::string& path);
// For the door's Index file: written beside the old one, which stays whole
// until the new one is complete and closed.
void openForReplacing(ChannelState& state, int channel, const std::string& path);
// Closing a channel that is not open does nothing.
void closeChannel(ChannelState& state, int channel);
// The program ends: every channel still open is closed, and a replacement that
// was not completed is thrown away.
void closeAllChannels(ChannelState& state);

void writeText(ChannelState& state, int channel, std::string_view text);
// Texts between double quotes (nothing escaped), separated by commas, ended by
// CR LF.
void writeRecord(ChannelState& state, int channel, const std::vector<std::string>& fields);

float readNumericItem(ChannelState& state, int channel);
// The same item in double precision, for a number that must keep every digit.
double readNumericItemDouble(ChannelState& state, int channel);
std::string readTextItem(ChannelState& state, int channel);
std::string readWholeLine(ChannelState& state, int channel);
// The file's bytes from where reading stands, a part at a time, up to its
// physical end or its first Ctrl-Z; empty at the end.
std::string readBytes(ChannelState& state, int channel);

// Takes the door directory for this run alone; 70 when another run holds it
// still after waitSeconds (tried again a few times a second meanwhile, the
// clock's sleeps in between).
void lockDoorDirectory(ChannelState& state, Clock& clock, int waitSeconds = 0);

// Makes directory the current one for every relative path that follows.
void changeDirectory(ChannelState& state, const std::string& directory);

// The identity of the file open on a channel (unknown when none is open).
FileIdentity channelIdentity(ChannelState& state, int channel);
// The name of the file open on a channel as the host holds it; the name it was
// opened by where the host matches names itself.
std::string channelNameOnDisk(ChannelState& state, int channel);
// Every spelling of name (in any case of its letters) that the directory holds.
std::vector<std::string> spellingsOf(ChannelState& state, const std::string& name);

// Where a path leads, links followed; false (and nothing raised) when the
// host cannot say, so that the open that follows reports what is wrong.
bool locatePath(ChannelState& state, const std::string& path, PathPlace& place);
// The same, with the host's answer for a caller that must tell its failures
// apart.
HostError locatePathOrError(ChannelState& state, const std::string& path, PathPlace& place);

// Deletes the ordinary file of that name in the directory search sense. When
// expected is known, a file that is no longer that one, unchanged, is left
// alone and counts as missing (53).
// False when it is not there, or no longer that file.
bool deleteFile(ChannelState& state, const std::string& path, const FileIdentity& expected);
// Gives a file a new name; fails with 58 when the new name is taken.
// False when the old name is not there.
bool renameFile(ChannelState& state, const std::string& oldPath, const std::string& newPath);

// Moves the file (when it is still expected) to target, which is never
// replaced, and finds a copy of it among the files of directory whose names
// pass isCandidate. Both give the host's answer: the caller alone can tell
// the file's absence from a failure on the other side.
HostError moveFile(ChannelState& state, const std::string& path, const FileIdentity& expected,
                   const std::string& target);
HostError findCopy(ChannelState& state, const std::string& path, const FileIdentity& expected,
                   const std::string& directory,
                   const std::function<bool(const std::string&)>& isCandidate, std::string& copy);

// Appends the file from, up to its first Ctrl-Z, to the file to. from is read
// whole before to grows, so that the two may be one file. A file that is not
// there (53) ends the append quietly, to left as it is; any other failure is
// raised. The closes are checked: the host may report a full disk only then.
void appendUpToCtrlZ(ChannelState& state, const std::string& from, const std::string& to);

}  // namespace jk
