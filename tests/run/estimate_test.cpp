// The run-time estimate against the run itself: the same job run on the
// simulated machine in fast time (virtual clock, every byte recorded) and
// estimated on a counting simulator must agree to within 1 %, for both
// programs and both kinds of tool change; the estimate leaves the job, the
// settings and the run memory as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "run/drill_run.h"
#include "run/route_run.h"
#include "run/run_estimate.h"
#include "settings/settings_checks.h"
#include "sim/sim_line.h"
#include "tests/run/run_rig.h"

namespace kant {
namespace {

using test::RigHole;
using test::RunRig;

// Three tools, with the first tool again at the end, so the drilling run
// changes tools four times; 250 mil steps on a 1 x 1 inch board.
std::vector<RigHole> Holes() {
  std::vector<RigHole> holes;
  for (int k = 0; k < 12; ++k) {
    holes.push_back(RigHole{1000 + 250 * (k % 4), 1000 + 250 * (k / 4), k < 9 ? 1 + k / 3 : 1});
  }
  return holes;
}

// The rig's points as a routing job: every point after a tool's first one
// ends a milled vector; each tool mills in two passes.
void MakeRouting(RunRig& rig) {
  for (RecordNumber i = 1; i <= rig.job.count; ++i) {
    const int slot = rig.job.store.Record(i).tool & vector_bits::kSlotMask;
    if (rig.job.tools[static_cast<std::size_t>(slot)].firstIndex != i) {
      rig.job.store.SetToolBits(i, vector_bits::kPenDown, true);
    }
  }
  for (JobTool& slot : rig.job.tools) {
    slot.values.depth = 1.0;
    slot.values.iterations = 2;
    slot.values.feedXY = 800;
    slot.values.feedZ = 300;
    slot.values.spindle = 40000;
  }
}

// Settings under which "~S~tart" lets the rig's job run: the magazine where
// the simulator has it, a tool zero one clearance above its work surface
// (1160 steps, as the rig's runtime values have it).
void PassTheStartChecks(RunRig& rig, const SimSettings& sim) {
  ParameterValues& p = rig.config.params;
  p.korrekturX = p.korrekturY = p.korrekturZ = 1.0;
  p.hubFrei = 40 * kMmPerMil;
  p.hubLimit =
      1160 * kMmPerMil + rig.config.main.platte + rig.config.main.unterlage + p.hubFrei - 0.5;
  for (std::size_t k = 0; k < rig.config.machinePositions.size(); ++k) {
    const SimPlace& place = sim.places[k];
    rig.config.machinePositions[k] =
        MachinePosition{place.x * kMmPerMil, place.y * kMmPerMil, place.depth * kMmPerMil};
  }
}

std::string ErrorsOf(const ControlUnit& unit) {
  std::string text;
  for (const SimError& e : unit.Errors()) text += ToText(e.kind) + "\n";
  return text;
}

// The estimate's machine with every byte sent one by one: the line forwards
// all but the whole moves.
class ByteByByte : public SerialLine {
 public:
  explicit ByteByByte(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}
  bool Open(int baud) override { return line_->Open(baud); }
  void Close() override { line_->Close(); }
  bool SetDtr(bool on) override { return line_->SetDtr(on); }
  bool SetRts(bool on) override { return line_->SetRts(on); }
  bool ReadStatus(std::uint8_t& status) override { return line_->ReadStatus(status); }
  bool Send(std::uint8_t byte, std::uint8_t& latched) override {
    return line_->Send(byte, latched);
  }

 private:
  std::unique_ptr<SerialLine> line_;
};

struct Case {
  const char* name;
  const Product* product;
  RunFunction run;
  int toolChanges;
};

TEST(RunEstimate, AgreesWithTheRunInFastTimeWithinOnePercent) {
  const Case cases[] = {
      {"drilling, tool changer", &kDrillingProduct, DrillRun, 4},
      {"drilling, by hand", &kDrillingProduct, DrillRunManual, 4},
      // Tool 3's block reaches the end of the range: no later tool follows.
      {"routing, tool changer", &kRoutingProduct, RouteRun, 3},
      {"routing, by hand", &kRoutingProduct, RouteRunManual, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSettings settings;
    RunRig rig(*c.product, settings, Holes());
    ASSERT_TRUE(rig.opened);
    if (c.product->routing()) MakeRouting(rig);
    PassTheStartChecks(rig, settings);
    rig.config.lineSpeedSetting = 2;  // the rig's port runs at 38400 baud

    settings.recordBytes = false;
    const EstimateLineMaker counting = [&settings](const ConfigValues&, Clock& clock) {
      return MakeOwnUnitLine(settings, clock);
    };
    const RecordNumber firstBefore = rig.runtime.firstVector;
    const std::size_t bytesBefore = rig.unit.Bytes().size();
    const RunEstimate estimate =
        EstimateRun(c.run,
                    EstimateInput{*c.product, rig.job, rig.config, rig.runtime, rig.rows,
                                  rig.memory, rig.toolsChanged, rig.colletOpen},
                    counting);
    ASSERT_TRUE(estimate.made);
    EXPECT_TRUE(estimate.completed);
    EXPECT_EQ(estimate.toolChanges, c.toolChanges);
    // The moves computed whole take the time of their bytes, to the tick.
    const RunEstimate stepped =
        EstimateRun(c.run,
                    EstimateInput{*c.product, rig.job, rig.config, rig.runtime, rig.rows,
                                  rig.memory, rig.toolsChanged, rig.colletOpen},
                    [&settings](const ConfigValues&, Clock& clock) {
                      return std::make_unique<ByteByByte>(MakeOwnUnitLine(settings, clock));
                    });
    EXPECT_EQ(stepped.duration, estimate.duration);
    EXPECT_EQ(stepped.toolChanges, estimate.toolChanges);
    EXPECT_TRUE(stepped.completed);
    // Nothing of the program's state moved.
    EXPECT_EQ(rig.runtime.firstVector, firstBefore);
    EXPECT_EQ(rig.job.doneCount, 0);
    EXPECT_EQ(rig.memory.currentTool, 0);
    EXPECT_TRUE(rig.toolsChanged);
    EXPECT_EQ(rig.unit.Bytes().size(), bytesBefore) << "the rig's own machine stood still";

    // The run as "~S~tart" makes it: the checks, then the run.
    ASSERT_TRUE(CheckToolZero(rig.ui, *c.product, rig.config, rig.job.tools, rig.runtime));
    const Ticks start = rig.clock.Now();
    rig.Run(c.run);
    const double run = static_cast<double>(rig.clock.Now() - start);
    ASSERT_GT(run, static_cast<double>(kTicksPerSecond));
    EXPECT_EQ(ErrorsOf(rig.unit), "");
    if (c.product->drilling()) {
      EXPECT_EQ(rig.unit.Holes().size(), 12u);
    } else {
      EXPECT_FALSE(rig.unit.Stretches().empty());
    }
    EXPECT_NEAR(static_cast<double>(estimate.duration), run, run * 0.01)
        << DurationText(estimate.duration) << " estimated, " << run / kTicksPerSecond << " s run";
  }
}

// Holes without a tool are not drilled, so they take no time: the estimate
// of a job with them is that of the job without them, to the tick.
TEST(RunEstimate, HolesWithoutAToolTakeNoTime) {
  std::vector<RigHole> withHolesWithoutTool;
  for (const RigHole& h : Holes()) {
    withHolesWithoutTool.push_back(h);
    if (h.x == 1250) withHolesWithoutTool.push_back(RigHole{h.x + 50, h.y + 50, 0});
  }
  withHolesWithoutTool.insert(withHolesWithoutTool.begin(), RigHole{600, 600, 0});
  for (const RunFunction& run : {RunFunction(DrillRun), RunFunction(DrillRunManual)}) {
    std::vector<RunEstimate> estimates;
    for (const auto& holes : {Holes(), withHolesWithoutTool}) {
      SimSettings settings;
      RunRig rig(kDrillingProduct, settings, holes);
      PassTheStartChecks(rig, settings);
      rig.config.lineSpeedSetting = 2;
      settings.recordBytes = false;
      estimates.push_back(
          EstimateRun(run,
                      EstimateInput{kDrillingProduct, rig.job, rig.config, rig.runtime, rig.rows,
                                    rig.memory, rig.toolsChanged, rig.colletOpen},
                      [&settings](const ConfigValues&, Clock& clock) {
                        return MakeOwnUnitLine(settings, clock);
                      }));
    }
    ASSERT_EQ(withHolesWithoutTool.size(), Holes().size() + 4);
    ASSERT_TRUE(estimates[1].made);
    EXPECT_TRUE(estimates[1].completed);
    EXPECT_GT(estimates[0].duration, 0u);
    EXPECT_EQ(estimates[1].duration, estimates[0].duration);
    EXPECT_EQ(estimates[1].toolChanges, estimates[0].toolChanges);
  }
}

TEST(RunEstimate, NothingToRunOnWithoutAMachine) {
  RunRig rig(kDrillingProduct, SimSettings{}, Holes());
  const EstimateInput input{kDrillingProduct, rig.job,    rig.config,       rig.runtime,
                            rig.rows,         rig.memory, rig.toolsChanged, rig.colletOpen};
  EXPECT_FALSE(EstimateRun(DrillRun, input, {}).made);
  const EstimateLineMaker dead = [](const ConfigValues&, Clock&) {
    return std::unique_ptr<SerialLine>();
  };
  EXPECT_FALSE(EstimateRun(DrillRun, input, dead).made);
}

TEST(RunEstimate, AnInterruptedRunIsNotCompleted) {
  // The spindle overloads: the interruption box cannot be answered by
  // "~O~k", so the run is abandoned, as the estimate reports.
  SimSettings settings;
  settings.overloadAtByte = 20000;
  settings.recordBytes = false;
  RunRig rig(kDrillingProduct, SimSettings{}, Holes());
  PassTheStartChecks(rig, settings);
  const RunEstimate estimate = EstimateRun(
      DrillRun,
      EstimateInput{kDrillingProduct, rig.job, rig.config, rig.runtime, rig.rows, rig.memory,
                    rig.toolsChanged, rig.colletOpen},
      [&settings](const ConfigValues&, Clock& clock) { return MakeOwnUnitLine(settings, clock); });
  ASSERT_TRUE(estimate.made);
  EXPECT_FALSE(estimate.completed);
}

TEST(RunEstimate, RefusedWhenStartWouldBe) {
  // A working stroke deeper than the Z surface: "~S~tart" would not run.
  RunRig rig(kDrillingProduct, SimSettings{}, Holes());
  PassTheStartChecks(rig, SimSettings{});
  rig.job.tools[2].values.extraStroke = 5.0;
  SimSettings settings;
  const RunEstimate estimate = EstimateRun(
      DrillRun,
      EstimateInput{kDrillingProduct, rig.job, rig.config, rig.runtime, rig.rows, rig.memory,
                    rig.toolsChanged, rig.colletOpen},
      [&settings](const ConfigValues&, Clock& clock) { return MakeOwnUnitLine(settings, clock); });
  EXPECT_TRUE(estimate.refused);
  EXPECT_EQ(estimate.duration, 0u);
}

TEST(RunEstimate, DurationTextInHoursMinutesSeconds) {
  struct TextCase {
    double seconds;
    const char* text;
  };
  for (const TextCase& c :
       {TextCase{0, "00:00:00"}, TextCase{59.4, "00:00:59"}, TextCase{59.6, "00:01:00"},
        TextCase{3723, "01:02:03"}, TextCase{100 * 3600 + 1, "100:00:01"}}) {
    EXPECT_EQ(DurationText(static_cast<Ticks>(c.seconds * kTicksPerSecond)), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace kant
