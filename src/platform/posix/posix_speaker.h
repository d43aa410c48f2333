#pragma once

#include "platform/platform.h"

namespace jk {

// The terminal's bell stands in for the PC speaker; a transcript gets none.
class PosixSpeaker : public Speaker {
 public:
  explicit PosixSpeaker(bool terminal) : terminal_(terminal) {}
  void beep() override;

 private:
  bool terminal_;
};

}  // namespace jk
