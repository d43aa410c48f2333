#include "platform/posix/host_speaker.h"

#include <unistd.h>

#include "platform/posix/host_errors.h"

namespace jk {

void HostSpeaker::beep() {
  // Not waited for, and a console that cannot take it does not matter.
  if (terminal_) (void)writeWhole(STDOUT_FILENO, "\a");
}

}  // namespace jk
