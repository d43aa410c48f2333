#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_system.h"

namespace jk {

struct ProgramState;

// The channels the stages use.
constexpr int kDataChannel = 3;      // Config file, Game files, Index file
constexpr int kBulletinChannel = 5;  // the bulletin being written
constexpr int kHallOfFameChannel = 6;

// Every operation raises its failures as numbered run-time errors. Error 53
// (file not found) returns with no effect and the file-missing flag set; every
// other number unwinds to the error screen.

void openForReading(ProgramState& state, int channel, const std::string& path);
void openForWriting(ProgramState& state, int channel, const std::string& path);
// For the door's Index file: written beside the old one, which stays whole
// until the new one is complete and closed.
void openForReplacing(ProgramState& state, int channel, const std::string& path);
// Closing a channel that is not open does nothing.
void closeChannel(ProgramState& state, int channel);
// The program ends: every channel still open is closed, and a replacement that
// was not completed is thrown away.
void closeAllChannels(ProgramState& state);

void writeText(ProgramState& state, int channel, std::string_view text);
void writeNumber(ProgramState& state, int channel, float n);
// The count is taken modulo 256.
void writeBlanks(ProgramState& state, int channel, int count);
void writePictureNumber(ProgramState& state, int channel, std::string_view picture, float n);
void writeEndLine(ProgramState& state, int channel);
using RecordField = std::variant<std::string, float>;
// Texts between double quotes (nothing escaped), numbers in write form,
// separated by commas, ended by CR LF.
void writeRecord(ProgramState& state, int channel, const std::vector<RecordField>& fields);

float readNumericItem(ProgramState& state, int channel);
// The same item in double precision, for a number that must keep every digit.
double readNumericItemDouble(ProgramState& state, int channel);
std::string readTextItem(ProgramState& state, int channel);
std::string readWholeLine(ProgramState& state, int channel);

// Takes the door directory for this run alone; 70 when another run holds it.
void lockDoorDirectory(ProgramState& state);

// The identity of the file open on a channel (unknown when none is open).
FileIdentity channelIdentity(ProgramState& state, int channel);

// Where a path leads, links followed; false (and nothing raised) when the
// host cannot say, so that the open that follows reports what is wrong.
bool locatePath(ProgramState& state, const std::string& path, PathPlace& place);

// Deletes the ordinary file of that name in the directory search sense. When
// expected is known, a file that is no longer that one, unchanged, is left
// alone and counts as missing (53).
void deleteFile(ProgramState& state, const std::string& path,
                const FileIdentity& expected = FileIdentity{});
// Gives a file a new name; fails with 58 when the new name is taken.
void renameFile(ProgramState& state, const std::string& oldPath, const std::string& newPath);

}  // namespace jk
