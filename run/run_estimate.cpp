#include "run/run_estimate.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "common/cp437.h"
#include "machine/machine_link.h"
#include "machine/serial_driver.h"
#include "platform/hw/virtual_clock.h"
#include "platform/tui/headless.h"
#include "platform/tui/screen.h"
#include "settings/settings_checks.h"
#include "ui/application.h"

namespace kant {
namespace {

// Nobody presses a key during an estimate.
class NoKeys : public KeySource {
 public:
  KeyCode ReadKey() override { return keys::kNone; }
};

// Shows nothing; counts the tool changes by watching the tool in the collet
// at every status the run reports.
class ToolChangeCounter : public RunDisplay {
 public:
  explicit ToolChangeCounter(const RunMemory& memory)
      : memory_(memory), seen_(memory.currentTool) {}
  void Open() override {}
  void Close() override {}
  void Update(const RunStatus&) override {
    if (memory_.currentTool == seen_) return;
    seen_ = memory_.currentTool;
    if (seen_ != 0) ++changes_;
  }
  int changes() const { return changes_; }

 private:
  const RunMemory& memory_;
  int seen_;
  int changes_ = 0;
};

bool ScreenShows(const tui::HeadlessBackend& screen, std::string_view cp437) {
  for (int row = 0; row < tui::Screen::kRows; ++row) {
    if (screen.RowText(row).find(cp437) != std::string::npos) return true;
  }
  return false;
}

// Answers what a run asks on the screen nobody sees: the first button "~O~k"
// of every box and dialog (take the tool out, confirm the tool, start the
// spindle, the report of defective tools). A box without "~O~k" (an
// interruption: there should be none) is given nothing, so the toolkit
// cancels it and the run is abandoned. The abandoned run's spindle dialog
// marks the estimate as not completed.
class Answerer {
 public:
  void operator()(tui::HeadlessBackend& screen) {
    if (ScreenShows(screen, "Vorgang wurde abgebrochen")) abandoned = true;
    // Nothing drawn since the last answer: the key did not close the box;
    // let it be cancelled. A run asks a few questions per tool at most, so
    // far more answers mean a loop, which ends the same way.
    if (screen.Presents() == answeredAt_ || answers_ > kMostAnswers) return;
    answeredAt_ = screen.Presents();
    ++answers_;
    screen.PushKey(keys::AltLetter('O'));
  }
  bool abandoned = false;

 private:
  static constexpr int kMostAnswers = 100000;
  int answeredAt_ = -1;
  int answers_ = 0;
};

}  // namespace

RunEstimate EstimateRun(const RunFunction& run, const EstimateInput& input,
                        const EstimateLineMaker& makeLine) {
  RunEstimate estimate;
  if (!run || !makeLine) return estimate;

  Job job = input.job;
  RuntimeValues runtime = input.runtime;
  ToolTable toolRows = input.toolRows;
  RunMemory memory = input.memory;
  bool toolsChanged = input.toolsChanged;
  bool colletOpen = input.colletOpen;

  VirtualClock clock;
  NoKeys keys;
  tui::HeadlessBackend screen;
  Answerer answerer;
  screen.SetIdleHook([&answerer](tui::HeadlessBackend& b) { answerer(b); });
  OperatorApplication ui(screen, input.product);

  PortTable ports;
  ports.entries[0].kind = PortEntry::Kind::kSim;
  MachinePort port(clock, keys, ports, [&](const PortEntry& entry) -> std::unique_ptr<SerialLine> {
    if (entry.kind != PortEntry::Kind::kSim) return nullptr;
    return makeLine(input.config, clock);
  });
  // Nobody watches this machine and no key comes: the moves the line can
  // take whole are computed instead of stepped byte by byte.
  port.AllowWholeMoves();
  std::uint8_t speed = input.config.lineSpeedSetting;
  if (!port.OpenMachinePort(0, speed)) return estimate;
  MachineLink link(port, input.config, runtime, ui, input.product);
  link.motion.ResetMotion();

  // As "~S~tart" does: the tool zero and the working strokes checked, which
  // also puts the magazine places into the runtime values in steps.
  if (!CheckToolZero(ui, input.product, input.config, job.tools, runtime)) {
    estimate.refused = true;
    return estimate;
  }

  ToolChangeCounter counter(memory);
  RunContext context{input.product, job,    input.config.main, runtime,    toolRows, link, ui,
                     counter,       memory, toolsChanged,      colletOpen, [] {}};
  const Ticks start = clock.Now();
  run(context);
  estimate.made = true;
  estimate.duration = clock.Now() - start;
  estimate.toolChanges = counter.changes();
  estimate.completed = !answerer.abandoned && !screen.Starved();
  port.CloseMachinePort();
  return estimate;
}

std::string DurationText(Ticks duration) {
  const Ticks seconds = (duration + kTicksPerSecond / 2) / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

}  // namespace kant
