#include "platform/posix/posix_speaker.h"

#include <unistd.h>

#include "platform/posix/posix_errors.h"

namespace jk {

void PosixSpeaker::beep() {
  // Not waited for, and a console that cannot take it does not matter.
  if (terminal_) (void)writeWhole(STDOUT_FILENO, "\a");
}

}  // namespace jk
