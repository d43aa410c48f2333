#include "startup/dry_run.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/interruption.h"
#include "platform/overlay_file_system.h"
#include "records/files.h"
#include "records/run_time_error.h"
#include "scoreboard/bulletin_merge.h"
#include "startup/change_list.h"

namespace jk {

namespace {

// The command interpreter of a dry run: nothing is started, but the host is
// asked whether the program could be, and a program that could not gives the
// answer its start would. The bulletin merge's COPY is acted out on the
// overlay by the program's own merge.
class DryCommandInterpreter : public CommandInterpreter {
 public:
  DryCommandInterpreter(FileSystem& files, CommandInterpreter& host)
      : channels_(files), host_(host) {}

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>&, int& exitStatus) override {
    exitStatus = 0;
    if (HostError e = host_.canStart(program)) return e;
    if (arguments.size() == 2 && arguments[1] == mergeCommandLine(host_, lastPath_)) {
      try {
        appendUpToCtrlZ(channels_, kHallOfFameFile, lastPath_);
      } catch (const RunTimeError&) {
        // A failing COPY goes unnoticed by the run, so nothing here fails it.
      }
    }
    return hostOk();
  }
  HostError canStart(const std::string& program) override { return host_.canStart(program); }
  // The merge asks for its bulletin's path in the command line's form just
  // before it runs the COPY: that is the bulletin the command may merge.
  std::string commandLinePath(const std::string& path) const override {
    lastPath_ = path;
    return host_.commandLinePath(path);
  }

 private:
  ChannelState channels_;  // over the overlay
  CommandInterpreter& host_;
  mutable std::string lastPath_;
};

constexpr std::size_t kBulletinLinesShown = 12;

// The change's line, then the file's lines as the overlay holds them after
// the run (shown: how many); a web file is told by its size alone, its lines
// being no bulletin's.
void planFile(std::vector<std::string>& plan, std::string line, OverlayFileSystem& overlay,
              const std::string& path, std::size_t shown) {
  std::string bytes;
  if (!overlay.changed(path) || !overlay.contents(path, bytes)) {
    plan.push_back(line);
  } else if (shown == 0) {
    plan.push_back(line + " (" + std::to_string(bytes.size()) + " bytes)");
  } else {
    // The file's lines without their CR LF.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    plan.push_back(line + " (" + std::to_string(lines.size()) +
                   (lines.size() == 1 ? " line" : " lines") +
                   (lines.size() > shown ? "), beginning:" : "):"));
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) plan.push_back("    " + lines[i]);
  }
}

std::vector<std::string> planOf(const RunChanges& changes, const std::vector<RunTimeError>& errors,
                                OverlayFileSystem& overlay) {
  std::vector<std::string> plan = {"Dry run: nothing was changed. What a real run would do:"};
  if (changes.empty()) plan.push_back("  would change nothing");
  std::vector<std::string> bulletinsShown;
  for (const RunChange& change : changes) {
    std::string line = "  " + changeLine(change, Tense::kWould);
    if (change.kind == RunChange::Kind::kIndexWritten) {
      planFile(plan, line, overlay, change.file, static_cast<std::size_t>(-1));
    } else if (change.kind == RunChange::Kind::kWebFileWritten) {
      planFile(plan, line, overlay, change.file, 0);
    } else if (change.kind == RunChange::Kind::kBulletinWritten &&
               std::ranges::find(bulletinsShown, change.file) == bulletinsShown.end()) {
      // A bulletin written twice (both paths the same) is shown once, as it
      // ends up.
      bulletinsShown.push_back(change.file);
      planFile(plan, line, overlay, change.file, kBulletinLinesShown);
    } else {
      plan.push_back(line);
    }
  }
  if (!errors.empty()) {
    const RunTimeError& error = errors.front();
    plan.push_back("  would end with error " + std::to_string(error.number) + " " +
                   error.operation + " " + error.path +
                   (error.reason.empty() ? "" : ": " + error.reason));
  }
  return plan;
}

}  // namespace

RunResult dryRun(Platform& platform, const std::function<RunResult(Platform&)>& stages) {
  // Every change goes to the overlay, which the run sees as the disk.
  OverlayFileSystem overlay(platform.files);
  DryCommandInterpreter commands(overlay, platform.commands);
  Platform dry{overlay,          platform.screen, platform.clock,
               platform.speaker, commands,        platform.environment};
  RunResult result = stages(dry);
  try {
    result.dryRunPlan = planOf(result.summary.changes, result.errors, overlay);
  } catch (const Interrupted& stop) {
    // The plan reads the files it shows; a signal meanwhile stops it there.
    if (result.signal == 0) {
      result.signal = stop.signal;
      result.exitStatus = 128 + stop.signal;
    }
  }
  return result;
}

}  // namespace jk
