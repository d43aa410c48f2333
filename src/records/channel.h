#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/file_system.h"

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
  std::string path;
  std::array<char, kLookAhead> buffer{};
  std::size_t position = 0;
  std::size_t length = 0;
  bool endOfData = false;  // the physical end or a Ctrl-Z has been met
  // Why the last open on this channel failed, for the report of a later 52.
  std::string failedPath;
  std::string failedReason;
};

using Channels = std::array<Channel, kChannelCount>;

}  // namespace jk
