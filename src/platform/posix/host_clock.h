#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"

namespace jk {

// The host's local date and time. Pauses only make sense for someone
// watching a terminal; a transcript run does not wait.
class HostClock : public Clock {
 public:
  HostClock(const Environment& environment, bool waits);

  std::string dateText() override;
  std::string timeText() override;
  void pause(int ticks) override;
  std::string stamp() override;

 private:
  std::optional<std::string> fixedDate_;
  std::optional<std::string> fixedTime_;
  bool waits_;
};

}  // namespace jk
