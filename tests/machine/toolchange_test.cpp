// Reference runs, the tool check and tool changes on the simulated machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "tests/machine/sim_machine.h"

namespace kant {
namespace {

using test::SimMachine;

// As the runs begin: motion enable, Z position unknown, reference run.
void StartRun(SimMachine& m) {
  m.motion.PrepareMotion();
  m.motion.ForgetZ();
  m.reference.ReferenceRun();
}

TEST(ReferenceRun, FindsHomeFromRandomStartPositions) {
  std::mt19937 random(4711);
  for (int round = 0; round < 5; ++round) {
    SimSettings s;
    s.start = SimAxes{std::uniform_int_distribution<std::int32_t>(0, 19000)(random),
                      std::uniform_int_distribution<std::int32_t>(0, 12000)(random),
                      std::uniform_int_distribution<std::int32_t>(0, 1900)(random)};
    SimMachine m(s);
    ASSERT_TRUE(m.opened);
    StartRun(m);
    EXPECT_TRUE(m.motion.ConfirmHome()) << s.start.x << "," << s.start.y;
    EXPECT_EQ(m.unit.Position(), (SimAxes{0, 0, 0}));
    EXPECT_EQ(m.motion.positions().position, (StepXY{}));
    EXPECT_EQ(m.motion.zPosition(), 0);
    EXPECT_EQ(m.protocol.signalMask(), signal_mask::kOverload);
  }
}

TEST(ReferenceRun, ShowsItsNotices) {
  SimMachine m;
  StartRun(m);
  std::vector<std::string> lines;
  for (const auto& c : m.op.calls)
    if (c.what == ScriptedOperator::CallKind::Notice) lines.push_back(c.text + "/" + c.button1);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Referenzfahrt Z/", "Referenzfahrt XY/&Abbruch: ESC-Taste"}));
  EXPECT_EQ(m.op.calls.back().what, ScriptedOperator::CallKind::CloseNotice);
  EXPECT_TRUE(m.op.Boxes().empty());
}

TEST(ReferenceRun, ZReferenceAtZeroOnlyMovesFiftyDownAndSixtyUp) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.Mark();
  m.reference.ReferenceZ();
  const auto sent = m.Sent();
  ASSERT_EQ(sent.size(), 110u);
  EXPECT_EQ(std::count(sent.begin(), sent.begin() + 50, 0x50), 50);
  EXPECT_EQ(std::count(sent.begin() + 50, sent.end(), 0x30), 60);
}

TEST(ReferenceRun, WhenHomeNeverComes) {
  SimSettings s;
  s.start = SimAxes{15000, 9000, 100};
  SimMachine m(s);
  m.config.workAreaX = 100.0;  // the homing move is too short to reach the corner
  StartRun(m);
  const std::int32_t d = Nearest(1.1 * 100.0 / 0.0254);
  // Full homing distance, 200 out, 250 back.
  EXPECT_EQ(m.unit.Position().x, 15000 - d + 200 - 250);
  EXPECT_EQ(m.unit.Position().y, 9000 - d + 200 - 250);
  EXPECT_FALSE(m.motion.ConfirmHome());
  EXPECT_EQ(m.protocol.signalMask(), signal_mask::kOverload);
}

TEST(ReferenceRun, StoppedWithEsc) {
  SimSettings s;
  s.start = SimAxes{15000, 9000, 100};
  SimMachine m(s);
  // Motion enable twice (preparing the run, starting the reference run), the
  // Z reference (1200 + 300 up, 50 down, 60 up), then 300 steps into the
  // homing move.
  s.keys.push_back(SimKeyPress{m.Received() + 2 + 1500 + 110 + 300, keys::kEsc});
  SimMachine esc(s);
  StartRun(esc);
  EXPECT_EQ(esc.unit.Position().x, 15000 - 300);
  EXPECT_FALSE(esc.motion.ConfirmHome());
  EXPECT_EQ(esc.protocol.signalMask(), signal_mask::kHomeAndOverload);
  EXPECT_TRUE(esc.unit.MotionEnable());
  EXPECT_EQ(esc.op.calls.back().what, ScriptedOperator::CallKind::CloseNotice);
}

struct ToolChangeTest : ::testing::Test {
  // Stows the tool in the collet into place `stow` and takes the one of
  // place `fetch`, as the drilling run does.
  static bool ChangeTool(SimMachine& m, int fetch, int stow) {
    m.motion.LiftZ();
    m.changer.SelectSlots(fetch, stow);
    m.motion.ApplySpindleCommand(SpindleCommand::Stop);
    bool ok = true;
    m.changer.StowTool(ok);
    if (ok) m.changer.ReleaseOrGripTool(true, ok);
    m.changer.FetchTool(ok);
    if (!ok) return false;
    m.changer.ReleaseOrGripTool(false, ok);
    m.changer.LeaveSlot(ok);
    return ok;
  }
};

TEST_F(ToolChangeTest, MovesTheToolsBetweenColletAndMagazine) {
  SimMachine m;
  StartRun(m);
  ASSERT_TRUE(m.motion.ConfirmHome());
  ASSERT_EQ(m.unit.ColletTool(), 0);  // the test pin

  // The run's next hole, whose target LeaveSlot returns to.
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = 0;
  m.motion.PrepareVector(Vector{3000, 2500, 1}, kind, xs, ys, length);

  EXPECT_TRUE(ChangeTool(m, 3, 0));
  EXPECT_TRUE(m.changer.toolIntact());
  EXPECT_EQ(m.unit.ColletTool(), 3);
  EXPECT_EQ(m.unit.PlaceTool(0), 0);
  EXPECT_EQ(m.unit.PlaceTool(3), kSimNoTool);
  EXPECT_EQ(m.unit.Position(), (SimAxes{3000, 2500, 0}));
  EXPECT_EQ(m.motion.positions().position, (StepXY{3000, 2500}));

  EXPECT_TRUE(ChangeTool(m, 0, 3));
  EXPECT_TRUE(m.changer.toolIntact());
  EXPECT_EQ(m.unit.ColletTool(), 0);
  EXPECT_EQ(m.unit.PlaceTool(3), 3);
  EXPECT_TRUE(m.unit.Errors().empty());
  EXPECT_TRUE(m.op.Boxes().empty());
}

TEST_F(ToolChangeTest, ABrokenToolFailsTheCheck) {
  SimSettings s;
  s.broken[5] = true;
  SimMachine m(s);
  StartRun(m);
  EXPECT_TRUE(ChangeTool(m, 5, 0));
  EXPECT_TRUE(m.changer.toolIntact());  // the test pin
  EXPECT_TRUE(ChangeTool(m, 0, 5));
  EXPECT_FALSE(m.changer.toolIntact());  // tool 5 did not reach the sensor
  EXPECT_EQ(m.unit.PlaceTool(5), 5);     // it is put back all the same
  EXPECT_EQ(m.unit.ColletTool(), 0);
  EXPECT_TRUE(m.protocol.overloadIsError());
}

TEST_F(ToolChangeTest, EscDuringTheProbeCountsAsDefective) {
  SimMachine m;
  StartRun(m);
  ASSERT_TRUE(m.changer.GoToSensorApproach());
  // The slide over the sensor ignores signals; ESC comes while Z is lowered.
  bool checked = false;
  {
    // Press ESC once 900 slide bytes and 100 Z bytes have gone out.
    struct EscAfter : KeySource {
      SimMachine& m;
      std::size_t at;
      bool done = false;
      EscAfter(SimMachine& mm, std::size_t a) : m(mm), at(a) {}
      KeyCode ReadKey() override {
        if (!done && m.unit.Bytes().size() >= at) {
          done = true;
          return keys::kEsc;
        }
        return keys::kNone;
      }
    } esc(m, m.unit.Bytes().size() + 900 + 100);
    m.unit.Keys().SetInner(&esc);
    bool ok = true;
    checked = m.changer.CheckTool(ok);
    EXPECT_TRUE(ok);
    m.unit.Keys().SetInner(nullptr);
  }
  EXPECT_FALSE(checked);
  EXPECT_TRUE(m.protocol.overloadIsError());
  EXPECT_EQ(m.unit.Position().z, 0);  // lifted
  // Left over the sensor: the way back is skipped after a stopped probe.
  EXPECT_EQ(m.unit.Position().x, m.rv.positionSteps[kSensorRow].x);
}

TEST(ToolChanger, SelectSlotsStowsIntoThePinPlace) {
  SimMachine m;
  m.changer.SelectSlots(3, 0);
  EXPECT_EQ(m.changer.stowSlot().x, m.rv.positionSteps[0].x);
  EXPECT_EQ(m.changer.fetchSlot().x, m.rv.positionSteps[3].x);
}

TEST(Drilling, AHoleWhereThePreparedVectorPoints) {
  SimMachine m;
  StartRun(m);
  ASSERT_TRUE(m.motion.ConfirmHome());
  m.motion.PrepareMotion();
  JobTool tool;
  tool.values.spindle = 50000;
  bool ok = true;
  m.motion.StartToolSpindle(tool, ok);
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = 0;
  m.motion.PrepareVector(Vector{4000, 3000, 1}, kind, xs, ys, length);
  m.motion.TravelXY(ok);
  m.motion.LowerToApproach(ok);
  double depth = 0;
  m.motion.DrillStroke(ok, depth);
  m.motion.LiftZ();
  EXPECT_TRUE(ok);
  ASSERT_EQ(m.unit.Holes().size(), 1u);
  const SimHole& hole = m.unit.Holes()[0];
  EXPECT_EQ(hole.x, 4000);
  EXPECT_EQ(hole.y, 3000);
  EXPECT_EQ(hole.depth, 150);  // full depth below the surface
  EXPECT_EQ(hole.speed, 50000);
  EXPECT_EQ(hole.tool, 0);
  EXPECT_TRUE(m.unit.Errors().empty());
}

// A dead line during a travel ends in the interruption dialog and the travel
// fails: nothing reports success while nothing moved.
TEST(DeadLine, DuringATravelEndsInTheInterruptionDialog) {
  SimMachine m;
  StartRun(m);
  m.unit.KillLine();
  bool ok = true;
  m.motion.SetTargetXY(4000, 3000, true);
  m.motion.TravelXY(ok);
  EXPECT_FALSE(ok);
  const auto boxes = m.op.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "UNTERBRECHUNG|Allgemeiner Fehler|Was nun?");
  EXPECT_EQ(m.unit.Position(), (SimAxes{0, 0, 0}));
  EXPECT_EQ(m.motion.positions().position, (StepXY{}));
}

// A descent into a slot that is stopped leaves the collet as it was: opened
// above the slot it would drop the tool, closed there it would grip nothing.
TEST_F(ToolChangeTest, AStoppedDescentLeavesTheColletAsItWas) {
  for (const bool release : {true, false}) {
    SimMachine m;
    StartRun(m);
    m.changer.SelectSlots(3, 0);
    bool ok = true;
    if (release) {
      m.changer.StowTool(ok);
    } else {
      m.changer.StowTool(ok);
      m.changer.ReleaseOrGripTool(true, ok);
      m.changer.FetchTool(ok);
    }
    ASSERT_TRUE(ok);
    const bool colletOpen = m.unit.ColletOpen();
    m.unit.Keys().Press(keys::kEsc);
    EXPECT_FALSE(m.changer.ReleaseOrGripTool(release, ok)) << release;
    EXPECT_FALSE(ok);
    EXPECT_EQ(m.unit.ColletOpen(), colletOpen) << release;
    EXPECT_EQ(m.unit.ColletTool(), release ? 0 : kSimNoTool) << release;
    EXPECT_EQ(m.unit.Position().z, 0);
    EXPECT_TRUE(m.unit.Errors().empty());
  }
}

}  // namespace
}  // namespace kant
