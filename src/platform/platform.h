#pragma once

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace jk {

// The DOS and PC services that the stages use, chosen where the program starts.
struct Platform {
  FileSystem& files;
  Screen& screen;
  Clock& clock;
  Speaker& speaker;
  CommandInterpreter& commands;
  Environment& environment;
};

}  // namespace jk
