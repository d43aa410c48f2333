#include "platform/host_platform.h"

#include "platform/clock.h"
#include "platform/code_page_437.h"
#include "platform/interruption.h"

namespace jk {

// Whatever can stop the run goes through the interruption's wrappers, and the
// clock is pinned when JKSYSOP_FIXED_CLOCK asks for it.
struct HostPlatform::Services {
  Services(Parts parts, bool quiet) : output(outputOf(parts, quiet)), host(std::move(parts)) {}

  // A quiet run shows nothing; a console that shows no screens gets the transcript.
  static std::unique_ptr<ScreenOutput> outputOf(Parts& parts, bool quiet) {
    if (quiet) return std::make_unique<ScreenOutput>();
    if (parts.drawing) return std::move(parts.drawing);
    return std::make_unique<TranscriptOutput>(parts.writeOutput);
  }

  // The screen outlives the files: an interrupted run's open files are put
  // away before the console is given back.
  std::unique_ptr<ScreenOutput> output;
  ModelScreen screen{*output};
  Parts host;
  std::optional<std::string> outputFailure;
  InterruptibleFileSystem files{*host.files, gInterruptingSignal};
  std::optional<PinnedClock> pinnedClock =
      PinnedClock::pinnedBy(*host.clock, host.environment->get("JKSYSOP_FIXED_CLOCK"));
  InterruptibleClock clock{pinnedClock ? static_cast<Clock&>(*pinnedClock) : *host.clock,
                           gInterruptingSignal};
  InterruptibleCommandInterpreter commands{*host.commands, gInterruptingSignal};
  Platform platform{files, screen, clock, *host.speaker, commands, *host.environment};
};

HostPlatform::HostPlatform(Parts parts, bool quiet)
    : services_(std::make_unique<Services>(std::move(parts), quiet)) {}

HostPlatform::~HostPlatform() = default;

Platform& HostPlatform::platform() {
  return services_->platform;
}

bool HostPlatform::drawsScreens() const {
  return services_->host.console.drawsScreens;
}

const std::string& HostPlatform::consoleNotice() const {
  return services_->host.console.notice;
}

std::string HostPlatform::logDateTime() const {
  return logDateTimeOf(services_->clock.stamp());
}

void HostPlatform::writeOutputLine(std::string_view line) {
  // After a failure nothing more is written: what comes later would follow a gap.
  if (outputFailure()) return;
  if (HostError e = services_->host.writeOutput(toUtf8(line) + '\n'))
    services_->outputFailure = e.reason;
}

std::optional<std::string> HostPlatform::outputFailure() const {
  if (auto* transcript = dynamic_cast<const TranscriptOutput*>(services_->output.get()))
    if (transcript->failure()) return transcript->failure();
  return services_->outputFailure;
}

}  // namespace jk
