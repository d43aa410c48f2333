#pragma once

#include <windows.h>

#include <cstdint>
#include <thread>

#include "platform/clock.h"
#include "platform/platform.h"

namespace jk {

// DOS date and time from the local clock, and pauses. Pauses are skipped when
// nobody watches the screen (standard output is not a console).
class Win32Clock : public LocalTimeClock {
 public:
  // watched: on a console that shows the screens. wake: an event that ends
  // a pause at once (set when the run is interrupted), or none.
  explicit Win32Clock(bool watched, HANDLE wake = nullptr) : watched_(watched), wake_(wake) {}

  void pause(int ticks) override;
  void sleep(int ticks) override;
  std::int64_t epochSeconds() override;

 private:
  std::tm localTime() override;

  bool watched_;
  HANDLE wake_;
};

// A Windows file time (100 ns units since 1601, UTC) in seconds since 1970,
// as the Clock's epochSeconds.
std::int64_t epochSecondsOf(const FILETIME& time);

// The PC speaker's beep as a tone of its own thread, not waited for by the
// error screen; only someone at a console hears it. The speaker outlives its
// last tone: the run ends only after the tone has.
class Win32Speaker : public Speaker {
 public:
  explicit Win32Speaker(bool console) : console_(console) {}

  void beep() override;
  // Whether a tone was started (for tests).
  bool sounded() const { return sounded_; }

 private:
  bool console_;
  bool sounded_ = false;
  std::jthread tone_;  // joined when the speaker goes
};

}  // namespace jk
