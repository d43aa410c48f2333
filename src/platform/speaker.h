#pragma once

namespace jk {

// The PC speaker: one beep of about 800 Hz for a quarter second, not waited for.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void beep() = 0;
};

}  // namespace jk
