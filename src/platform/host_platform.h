#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace jk {

// The real DOS and PC services of this host. What the console is (a terminal,
// or a transcript to a pipe or file) is decided once, here.
class HostPlatform {
 public:
  HostPlatform();
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Every one of descriptors 0, 1, 2 that is closed is opened on /dev/null,
// before anything else is opened: a file opened later must never take the
// place of the console.
void openClosedStandardDescriptors();

// The program's arguments joined by single blanks, leading blanks dropped.
std::string commandTail(int argc, char** argv);

// Writes text to standard output or standard error; false when it could not
// be written whole (for --help on /dev/full).
bool writeStandardOutput(const std::string& text);
bool writeStandardError(const std::string& text);

}  // namespace jk
