#include "run/drill_run.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp437.h"
#include "common/numbers.h"
#include "run/run_steps.h"
#include "settings/tool_table.h"
#include "ui/application.h"

namespace kant {
namespace {

using vector_bits::kClipped;
using vector_bits::kDouble;
using vector_bits::kSlotMask;

// The kind of "no hole before": clipped, so no unclipped hole counts as its
// repeat, and a clipped hole is skipped as clipped anyway.
constexpr std::uint8_t kNoPreviousHole = kClipped;

class DrillRunner {
 public:
  DrillRunner(RunContext& c, bool manual) : c_(c), manual_(manual) {}

  void Run() {
    if (RunRangeEmpty(c_) || NoHoleWithTool()) return;
    if (!Start()) return;
    HoleLoop();
    End();
  }

 private:
  Motion& motion() { return c_.machine.motion; }
  int Slot() const { return kind_ & kSlotMask; }
  bool HasTool(std::int32_t position) const {
    return !WithoutTool(c_.job.store.AtPosition(position), false);
  }

  // A range of holes without a tool only: the run does not start, and the
  // operator is told why.
  bool NoHoleWithTool() {
    const std::int32_t first = c_.runtime.firstVector, last = c_.runtime.lastVector;
    const std::int32_t count = CountWithoutTool(c_.job, first, last, false);
    if (count < last - first + 1) return false;
    ReportWithoutTool(c_, count, true);
    return true;
  }

  // False when the run does not start: the collet stays open.
  bool Start() {
    if (!BeginRun(c_, !manual_)) return false;
    first_ = c_.runtime.firstVector;
    last_ = c_.runtime.lastVector;
    total_ = last_ - first_ + 1;
    i_ = first_;
    c_.display.Open();
    ok_ = motion().ConfirmHome();
    if (manual_) {
      // The machine goes to the first hole before any tool question.
      std::int32_t start = i_;
      while (start < last_ && !HasTool(start)) ++start;
      Prepare(start);
      ShowStatus("Startpunkt", c_.memory.currentTool);
      motion().TravelXY(ok_);
      // The first hole is never the repeat of the start travel's target.
      kind_ = kNoPreviousHole;
    }
    return true;
  }

  void HoleLoop() {
    while (i_ <= last_ && ok_) {
      // A hole without a tool is left out before anything moves or changes:
      // the pin in slot 0 would be pushed into the board.
      if (!HasTool(i_)) {
        ++withoutTool_;
        ++i_;
        continue;
      }
      Prepare(i_);
      ok_ = manual_ ? ChangeToolManual(Slot()) : ChangeToolAuto(Slot());
      if (!ok_) {
        toolChangeFailed_ = true;
        break;
      }
      if (kind_ & kClipped) {
        ShowStatus("Clipped ... ", c_.memory.currentTool);
        ok_ = !motion().PollInterrupt();
      } else if (kind_ & kDouble) {
        ShowStatus("Doppelt ...", c_.memory.currentTool);
        ok_ = !motion().PollInterrupt();
        ++done_;
      } else {
        ShowStatus("Bohre ...", c_.memory.currentTool);
        motion().TravelXY(ok_);
        motion().LowerToApproachWithRetry(ok_);
        double depthMm = 0.0;
        motion().DrillStroke(ok_, depthMm);
        if (ok_) {
          ToolPath(c_, c_.memory.currentTool) += depthMm;
          ++done_;
          ++drilled_;
        }
      }
      ++i_;
    }
  }

  void End() {
    const bool completed = ok_;
    c_.job.doneCount = static_cast<std::int32_t>((c_.job.doneCount + done_) % kFiveDigitWrap);
    SetResumePoint(completed);

    motion().LiftZ();
    ShowStatus("Spindel Stop", c_.memory.currentTool);
    StopSpindle(c_);
    const bool machineLeftAbandoned = EndRun(c_, broken_, completed, manual_, [this] {
      ShowStatus("Werkzeugablage", c_.memory.currentTool);
    });

    if (!manual_) broken_.Report(c_.ui);
    ReportWithoutTool(c_, withoutTool_);
    if (completed && drilled_ == 0) ReportNothingWorked(c_);
    // A completed manual run leaves its last tool clamped for the next one;
    // after an abandoned run the operator decides in the spindle dialog.
    if (manual_) c_.memory.keptTool = completed;
    if (machineLeftAbandoned) c_.memory.keptTool = ManualSpindleAfterAbandon(c_);
  }

  // The next run starts after the last hole finished: at the hole whose
  // stroke, travel or tool change was stopped, and where this run started
  // when everything was drilled.
  void SetResumePoint(bool completed) {
    std::int32_t resume = i_;
    // The loop counted past a hole it abandoned; a failed tool change did not.
    if (!completed && !toolChangeFailed_) resume = i_ - 1;
    if (resume < first_ || resume > last_) resume = first_;
    c_.runtime.firstVector = resume;
  }

  void Prepare(std::int32_t position) {
    const VectorStore& store = c_.job.store;
    const Vector& record = store.AtPosition(position);
    double length = 0.0;
    motion().PrepareVector(record, kind_, x_, y_, length);
  }

  void ShowStatus(std::string_view text, int tool) {
    RunStatus s;
    s.text = std::string(text);
    s.xMil = x_;
    s.yMil = y_;
    s.tool = tool;
    s.total = total_;
    s.done = done_;
    s.strokeMil = c_.runtime.fullDepthMil;
    c_.display.Update(s);
  }

  void MakeCurrent(int t) { MakeToolCurrent(c_, t); }

  bool ChangeToolAuto(int t) {
    bool ok = true;
    if (t == c_.memory.currentTool) {
      if (c_.memory.keptTool) {
        kind_ &= static_cast<std::uint8_t>(~kDouble);
        MakeCurrent(t);
        motion().PrepareMotion();
        ShowStatus("Spindel Start", t);
        motion().StartToolSpindle(c_.job.tools[static_cast<std::size_t>(t)], ok);
        c_.memory.keptTool = false;
      }
      return ok;
    }
    // Clipped holes never cause a tool change.
    if (kind_ & kClipped) return true;

    kind_ &= static_cast<std::uint8_t>(~kDouble);
    ok = ChangeToolFromMagazine(
        c_, broken_, t, [this](std::string_view text, int tool) { ShowStatus(text, tool); });
    c_.memory.keptTool = false;
    return ok;
  }

  bool ChangeToolManual(int t) {
    bool ok = true;
    if (t != c_.memory.currentTool && !(kind_ & kClipped)) {
      kind_ &= static_cast<std::uint8_t>(~kDouble);
      motion().LiftZ();
      ShowStatus("Spindel Stop", c_.memory.currentTool);
      StopSpindle(c_);
      ok = ChangeToolByHand(c_, t);
      if (ok) {
        motion().PrepareMotion();
        ok = AskSpindleOn(c_);
        StartSpindle(t, ok);
      }
      c_.memory.keptTool = false;
    } else if (t == c_.memory.currentTool && c_.memory.keptTool) {
      kind_ &= static_cast<std::uint8_t>(~kDouble);
      MakeCurrent(t);
      motion().PrepareMotion();
      ok = AskSpindleOn(c_);
      StartSpindle(t, ok);
      c_.memory.keptTool = false;
    }
    return ok;
  }

  void StartSpindle(int t, bool& ok) {
    if (!ok) return;
    ShowStatus("Spindel Start", t);
    motion().StartToolSpindle(c_.job.tools[static_cast<std::size_t>(t)], ok);
  }

  RunContext& c_;
  const bool manual_;
  std::int32_t first_ = 0, last_ = 0, total_ = 0, i_ = 0;
  std::int32_t done_ = 0;
  std::int32_t drilled_ = 0;      // holes drilled by this run (done_ without the repeats)
  std::int32_t withoutTool_ = 0;  // holes left out: no tool
  bool ok_ = false;
  bool toolChangeFailed_ = false;
  std::uint8_t kind_ = kNoPreviousHole;
  std::int32_t x_ = 0, y_ = 0;
  BrokenTools broken_;
};

}  // namespace

void DrillRun(RunContext& c) { DrillRunner(c, false).Run(); }

void DrillRunManual(RunContext& c) { DrillRunner(c, true).Run(); }

}  // namespace kant
