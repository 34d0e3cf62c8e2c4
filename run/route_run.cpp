#include "run/route_run.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/cp437.h"
#include "common/numbers.h"
#include "run/run_steps.h"
#include "settings/tool_table.h"
#include "ui/application.h"

namespace kant {

using vector_bits::kClipped;
using vector_bits::kPenDown;
using vector_bits::kSlotMask;

namespace {

constexpr int kLastTool = kToolSlots - 1;

int ToolAt(const Job& job, std::int32_t position) {
  const VectorStore& store = job.store;
  return store.AtPosition(position).tool & kSlotMask;
}

class RouteRunner {
 public:
  RouteRunner(RunContext& c, bool manual) : c_(c), manual_(manual) {}

  void Run() {
    if (RunRangeEmpty(c_)) return;
    const std::int32_t first = c_.runtime.firstVector, last = c_.runtime.lastVector;
    const std::vector<ToolBlock> blocks = ToolBlocks(c_.job, first, last);
    if (std::all_of(blocks.begin(), blocks.end(), [](const ToolBlock& b) { return b.tool == 0; })) {
      // Nothing in the range has a tool: the run does not start.
      ReportWithoutTool(c_, CountWithoutTool(c_.job, first, last, true), true);
      return;
    }
    if (!Start()) return;
    for (const ToolBlock& block : blocks) {
      if (!ok_) break;
      if (block.tool == 0) {
        SkipBlock(block);
      } else {
        WorkBlock(block);
      }
    }
    End();
  }

 private:
  Motion& motion() { return c_.machine.motion; }
  RuntimeValues& rt() { return c_.runtime; }
  JobTool& Tool(int t) { return c_.job.tools[static_cast<std::size_t>(t)]; }
  int Current() const { return c_.memory.currentTool; }

  // False when the run does not start: the collet stays open.
  bool Start() {
    if (!BeginRun(c_, !manual_)) return false;
    ok_ = motion().ConfirmHome();
    c_.display.Open();
    first_ = rt().firstVector;
    last_ = rt().lastVector;
    i_ = first_;
    return true;
  }

  // The points before the first pen selection have no tool: the pin in slot 0
  // neither mills nor travels them, and the spindle is not started for them.
  // Their cutting moves are counted for the report at the end; the next
  // block travels from its start point as always.
  void SkipBlock(const ToolBlock& block) {
    withoutTool_ += CountWithoutTool(c_.job, block.start, block.next - 1, true);
    i_ = block.next;
  }

  // Makes the block's tool current, then mills the block once per pass.
  void WorkBlock(const ToolBlock& block) {
    i_ = block.start;
    Retract();
    if (manual_) {
      Prepare(block.start);
      ok_ = ChangeToolManual(block.tool);
    } else {
      // The point before the block is where its first vector starts; the
      // tool changer leaves the magazine towards it.
      Prepare(block.start - 1);
      ShowStatus("Werkzeugwechsel", Current());
      ok_ = ChangeToolAuto(block.tool);
    }
    blockLength_ = std::max(block.next - block.start, 1);
    counter_ = 0;
    while (rt().pass <= rt().passes && ok_) {
      Retract();
      motion().SetPassDepth();
      ShowStatus("Startpunkt", Current());
      TravelToPassStart(block);
      i_ = block.start;
      while (i_ < block.next && ok_) {
        StepVector();
        if (ok_) ++i_;
      }
      ++rt().pass;
    }
    done_ += counter_;
    // The passes of a block go over all its points, so a block of several
    // passes stopped part-way is taken up again from its start: resuming at
    // the point of the stop would leave the points before it short of their
    // later passes. A block of one pass resumes at that point.
    if (!ok_ && rt().passes > 1) i_ = block.start;
  }

  // A retract that could not send all its steps leaves the tool lower than
  // counted, perhaps still in the work: the interruption handling lifts it
  // and asks before anything moves in X and Y.
  void Retract() {
    if (!motion().RetractZ() && ok_) ok_ = motion().HandleInterruption();
  }

  // Every pass starts at the point before the block, where its first vector
  // starts; when that point is clipped, the first vector has no valid start
  // and the pass starts at the block's first point instead.
  void TravelToPassStart(const ToolBlock& block) {
    Prepare(block.start - 1);
    clipped_ = (kind_ & kClipped) != 0;
    if (clipped_) Prepare(block.start);
    motion().TravelXY(ok_);
  }

  // Works the point at position i_: a travel, a milling vector or a clipped
  // point. Consecutive milling vectors stay plunged.
  void StepVector() {
    Prepare(i_);
    if (kind_ & kClipped) {
      ShowStatus("Clipped ... ", Current());
      Retract();
      clipped_ = true;
      if (ok_) ok_ = !motion().PollInterrupt();
    } else if (!(kind_ & kPenDown)) {
      Retract();
      ShowStatus("Fahre...", Current());
      motion().TravelXY(ok_);
      clipped_ = false;
    } else if (clipped_) {
      // The vector starts at a clipped point: no valid start, so it is travelled.
      ShowStatus("Fahre...", Current());
      motion().TravelXY(ok_);
      clipped_ = false;
    } else {
      ShowStatus("Fräse..."_cp, Current());
      motion().LowerToApproachWithRetry(ok_);
      motion().PlungeZ(ok_);
      motion().WorkMoveXY(ok_);
      if (ok_) {
        ToolPath(c_, Current()) += lengthMm_;
        ++milled_;
      }
    }
    if (ok_) ++counter_;
  }

  void End() {
    const bool completed = ok_;
    motion().RetractZ();
    motion().LiftZ();
    c_.job.doneCount = static_cast<std::int32_t>((c_.job.doneCount + done_) % kFiveDigitWrap);
    std::int32_t resume = i_;
    // The pass loop counted one beyond the last pass worked.
    if (!manual_ && rt().pass > 1) --rt().pass;
    if (completed) {
      ShowStatus("Fertig ...", Current());
      if (c_.bell) c_.bell();
    }
    if (resume < first_ || resume > last_) resume = first_;
    rt().firstVector = resume;

    ShowStatus("Spindel Stop", Current());
    StopSpindle(c_);
    const bool machineLeftAbandoned = EndRun(c_, broken_, completed, manual_, [this] {
      // The way back to the magazine shows no position and no counters.
      x_ = y_ = 0;
      i_ = 0;
      counter_ = 0;
      ShowStatus("Werkzeugablage", Current());
    });
    if (!manual_) broken_.Report(c_.ui);
    ReportWithoutTool(c_, withoutTool_);
    if (completed && milled_ == 0) ReportNothingWorked(c_);
    if (machineLeftAbandoned) ManualSpindleAfterAbandon(c_);
  }

  void Prepare(std::int32_t position) {
    const VectorStore& store = c_.job.store;
    const Vector& record = store.AtPosition(position);
    motion().PrepareVector(record, kind_, x_, y_, lengthMm_);
  }

  void ShowStatus(std::string_view text, int tool) {
    RunStatus s;
    s.text = std::string(text);
    s.xMil = x_;
    s.yMil = y_;
    s.tool = tool;
    s.position = i_;
    const std::int32_t passes = std::max(rt().passes, 1);
    s.percentage = Nearest(static_cast<double>(counter_) / blockLength_ / passes * 100.0);
    s.pass = rt().pass;
    s.passes = rt().passes;
    c_.display.Update(s);
  }

  void MakeCurrent(int t) { MakeToolCurrent(c_, t); }

  void StartSpindle(int t, bool& ok) {
    ShowStatus("Spindel Start", t);
    motion().StartToolSpindle(Tool(t), ok);
  }

  // The tool of the block from the magazine: the tool in the collet is checked
  // and put back, the block's tool taken, and the machine leaves the magazine
  // towards the block's start. A block whose tool is already in the collet
  // only starts the spindle, which fails ("Spindle Start Error") when the
  // spindle is still running.
  bool ChangeToolAuto(int t) {
    bool ok = true;
    if (t == Current()) {
      MakeCurrent(t);
      motion().PrepareMotion();
      StartSpindle(t, ok);
      return ok;
    }
    return ChangeToolFromMagazine(
        c_, broken_, t, [this](std::string_view text, int tool) { ShowStatus(text, tool); });
  }

  // The tool of the block by the operator's hands; the spindle start is asked
  // for every block, also when the tool stays.
  bool ChangeToolManual(int t) {
    if (t == Current()) {
      MakeCurrent(t);
      motion().PrepareMotion();
    } else {
      motion().LiftZ();
      ShowStatus("Spindel Stop", Current());
      StopSpindle(c_);
      if (!ChangeToolByHand(c_, t)) return false;
      motion().PrepareMotion();
    }
    bool ok = AskSpindleOn(c_);
    if (ok) StartSpindle(t, ok);
    return ok;
  }

  RunContext& c_;
  const bool manual_;
  std::int32_t first_ = 0, last_ = 0;
  std::int32_t i_ = 0;            // the position being worked; the resume point at the end
  std::int32_t blockLength_ = 1;  // points of the current block, at least 1
  std::int32_t counter_ = 0;      // points worked in the current block, over its passes
  std::int32_t done_ = 0;         // points worked in every block of this run
  std::int32_t milled_ = 0;       // vectors milled by this run
  std::int32_t withoutTool_ = 0;  // cutting moves left out: no tool
  bool ok_ = false;
  bool clipped_ = false;  // the point before was clipped
  std::uint8_t kind_ = 0;
  std::int32_t x_ = 0, y_ = 0;
  double lengthMm_ = 0.0;  // length of the move to the point prepared last
  BrokenTools broken_;
};

}  // namespace

std::vector<ToolBlock> ToolBlocks(const Job& job, std::int32_t first, std::int32_t last) {
  std::vector<ToolBlock> blocks;
  std::int32_t start = first;
  while (start <= last) {
    const int t = ToolAt(job, start);
    std::int32_t next = last + 1;
    for (int k = t + 1; k <= kLastTool; ++k) {
      const std::int32_t from = job.tools[static_cast<std::size_t>(k)].firstIndex;
      if (from > start) next = std::min(next, from);
    }
    blocks.push_back(ToolBlock{t, start, next});
    start = next;
  }
  return blocks;
}

void RouteRun(RunContext& c) { RouteRunner(c, false).Run(); }

void RouteRunManual(RunContext& c) { RouteRunner(c, true).Run(); }

}  // namespace kant
