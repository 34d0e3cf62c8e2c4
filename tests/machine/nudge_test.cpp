// The Z nudge (PgDn and PgUp during a move) on the simulated machine: counted
// into the Z position, kept within the stroke, spread to the Z start feed,
// and carried by the work's Z offset into the holes that follow, while the
// tool changer's depths stay where they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "machine/step_bytes.h"
#include "machine/step_ramp.h"
#include "tests/machine/sim_machine.h"

namespace kant {
namespace {

using test::SimMachine;

// The simulator's motors with the start feeds of the runtime values, so that
// a Z step that comes too fast after a standstill stalls the motor.
SimSettings StallingMotors() {
  SimSettings s;
  const RuntimeValues rv = test::SimRuntimeValues(s);
  s.xyStartFeed = rv.xyRampFeed;
  s.zStartFeed = rv.zRampFeed;
  return s;
}

// As the runs begin: motion enable, Z position unknown, reference run.
void StartRun(SimMachine& m) {
  m.motion.PrepareMotion();
  m.motion.ForgetZ();
  m.reference.ReferenceRun();
  ASSERT_TRUE(m.motion.ConfirmHome());
}

std::string ErrorsOf(const ControlUnit& unit) {
  std::string text;
  for (const SimError& e : unit.Errors()) text += ToText(e.kind) + "\n";
  return text;
}

// Presses key `presses` times, then travels 2000 steps in X at the travel feed.
void NudgeDuringATravel(SimMachine& m, KeyCode key, int presses) {
  for (int i = 0; i < presses; ++i) m.unit.Keys().Press(key);
  bool ok = true;
  m.motion.AddTargetXY(2000, 0, true);
  m.motion.TravelXY(ok);
  ASSERT_TRUE(ok);
}

struct BoundCase {
  const char* name;
  std::int32_t lowerMil;  // Z lowered by this from the upper stop; -1: to the approach height
  KeyCode key;
  int presses;
  std::int32_t moved;  // Z steps the nudge made, positive down
};

// With the runtime values of the simulated machine: stroke limit 1500,
// approach height 1160, clearance 40 and full depth 150, so a drill stroke
// from the approach height reaches 1350 and the nudge has 150 steps of room
// below it.
TEST(ZNudge, StaysWithinTheStroke) {
  const std::vector<BoundCase> cases = {
      {"at the upper stop PgUp does nothing", 0, keys::kPgUp, 1, 0},
      {"at the upper stop (lifted for travel) PgDn does nothing", 0, keys::kPgDn, 1, 0},
      {"at the approach height PgDn goes down", -1, keys::kPgDn, 1, kNudgeStepsPerKey},
      {"at the approach height PgUp goes up", -1, keys::kPgUp, 2, -2 * kNudgeStepsPerKey},
      {"the stroke from the nudged approach ends at the stroke limit", -1, keys::kPgDn, 50, 150},
      {"at the stroke limit PgDn does nothing", 1500, keys::kPgDn, 1, 0},
      {"at the stroke limit PgUp goes up", 1500, keys::kPgUp, 1, -kNudgeStepsPerKey},
      {"three steps below the upper stop PgUp stops at it", 3, keys::kPgUp, 1, -3},
  };
  for (const BoundCase& c : cases) {
    SimMachine m(StallingMotors());
    StartRun(m);
    JobTool tool;
    tool.values.spindle = 50000;
    bool ok = true;
    m.motion.StartToolSpindle(tool, ok);
    if (c.lowerMil < 0) {
      m.motion.LowerToApproach(ok);
    } else {
      m.motion.MoveZRel(c.lowerMil, ok);
    }
    ASSERT_TRUE(ok) << c.name;
    const std::int32_t before = m.motion.zPosition();
    const std::int32_t lostBefore = m.unit.LostSteps().z;  // the reference's, at the stop
    NudgeDuringATravel(m, c.key, c.presses);
    EXPECT_EQ(m.motion.zPosition() - before, c.moved) << c.name;
    EXPECT_EQ(m.motion.zWorkOffset(), c.moved) << c.name;
    EXPECT_EQ(m.unit.Position().z, m.motion.zPosition()) << c.name;
    EXPECT_EQ(m.unit.LostSteps().z, lostBefore) << c.name;
    EXPECT_EQ(ErrorsOf(m.unit), "") << c.name;
    EXPECT_EQ(m.protocol.nudgeRequest(), 0) << c.name;  // nothing left over
  }
}

// The travel feed steps far faster than the Z start feed: the nudge's steps
// go out one by one, never two closer than the start feed's period, and the
// Z motor, starting from rest at each, follows every one.
TEST(ZNudge, StepsNoFasterThanTheZStartFeed) {
  SimMachine m(StallingMotors());
  StartRun(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  const std::int32_t lostBefore = m.unit.LostSteps().z;
  const std::size_t first = m.unit.Bytes().size();
  NudgeDuringATravel(m, keys::kPgDn, 5);
  EXPECT_EQ(m.motion.zWorkOffset(), 5 * kNudgeStepsPerKey);

  const Ticks period = static_cast<Ticks>(StepPeriod(m.rv.zRampFeed, 0));
  std::vector<Ticks> zSteps;
  const auto& bytes = m.unit.Bytes();
  for (std::size_t i = first; i < bytes.size(); ++i) {
    if (bytes[i].byte & step_bits::kZStep) zSteps.push_back(bytes[i].time);
  }
  ASSERT_EQ(zSteps.size(), static_cast<std::size_t>(5 * kNudgeStepsPerKey));
  for (std::size_t i = 1; i < zSteps.size(); ++i) {
    EXPECT_GE(zSteps[i] - zSteps[i - 1], period) << "Z step " << i;
  }
  EXPECT_EQ(m.unit.Position().z, m.motion.zPosition());
  EXPECT_EQ(m.unit.LostSteps().z, lostBefore);
  EXPECT_EQ(ErrorsOf(m.unit), "");
}

// Drills a hole at (x, y) from the approach height, as the drilling run does.
void DrillHole(SimMachine& m, std::int32_t x, std::int32_t y, bool& ok) {
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = 0;
  m.motion.PrepareVector(Vector{x, y, 1}, kind, xs, ys, length);
  m.motion.TravelXY(ok);
  m.motion.LowerToApproach(ok);
  double depth = 0;
  m.motion.DrillStroke(ok, depth);
}

// The nudge is a Z offset of the work: the holes after it are drilled that
// much deeper, also after a tool change. The tool change itself starts at the
// upper stop and puts the tool down and picks the next one up at the
// magazine's own depths, and an interruption lifts from where Z really is.
TEST(ZNudge, TheNextHolesAreDrilledAtTheNudgedDepthAndTheToolChangeKeepsItsDepths) {
  SimMachine m(StallingMotors());
  StartRun(m);
  const std::int32_t lostBefore = m.unit.LostSteps().z;
  JobTool tool;
  tool.values.spindle = 50000;
  bool ok = true;
  m.motion.PrepareMotion();
  m.motion.StartToolSpindle(tool, ok);
  DrillHole(m, 3000, 3000, ok);
  // Two PgDn during the travel to the second hole.
  m.unit.Keys().Press(keys::kPgDn);
  m.unit.Keys().Press(keys::kPgDn);
  DrillHole(m, 5000, 3000, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m.motion.zWorkOffset(), 2 * kNudgeStepsPerKey);

  // A tool change: the pin goes to place 0, tool 3 comes out of place 3.
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = 0;
  m.motion.PrepareVector(Vector{7000, 3000, 3}, kind, xs, ys, length);
  m.motion.LiftZ();
  EXPECT_EQ(m.unit.Position().z, 0);
  bool stop = false;
  m.motion.StartToolSpindle(tool, stop);
  m.changer.SelectSlots(3, 0);
  m.changer.StowTool(ok);
  m.changer.ReleaseOrGripTool(true, ok);
  m.changer.FetchTool(ok);
  m.changer.ReleaseOrGripTool(false, ok);
  m.changer.LeaveSlot(ok);
  m.motion.PrepareMotion();
  m.motion.StartToolSpindle(tool, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m.unit.ColletTool(), 3);
  EXPECT_EQ(m.unit.PlaceTool(0), 0);
  EXPECT_TRUE(m.unit.Hands().empty());

  // The third hole; the fourth with PgDn and at once ESC in its travel:
  // the interruption lifts from where Z is, "Weiter" lowers to the nudged
  // approach height, and the rest of the travel makes the nudge.
  m.motion.LowerToApproach(ok);
  double depth = 0;
  m.motion.DrillStroke(ok, depth);
  m.unit.Keys().Press(keys::kPgDn);
  m.unit.Keys().Press(keys::kEsc);
  m.op.AnswerBox(true);  // "Weiter"
  DrillHole(m, 9000, 3000, ok);
  ASSERT_EQ(m.op.Boxes().size(), 1u);
  EXPECT_EQ(m.op.Boxes()[0].text, "UNTERBRECHUNG|ESC-Taste gedrückt|Was nun?"_cp);
  m.motion.LiftZ();
  ASSERT_TRUE(ok);

  const std::vector<std::int32_t> depths = {150, 158, 158, 162};
  ASSERT_EQ(m.unit.Holes().size(), depths.size());
  for (std::size_t i = 0; i < depths.size(); ++i) {
    EXPECT_EQ(m.unit.Holes()[i].depth, depths[i]) << "hole " << i;
  }
  EXPECT_EQ(m.unit.Position().z, 0);
  EXPECT_EQ(m.motion.zPosition(), 0);
  EXPECT_EQ(m.unit.LostSteps().z, lostBefore);
  EXPECT_EQ(ErrorsOf(m.unit), "");
}

// Routing: PgDn during a work move with the tool plunged mills the rest of
// the move deeper, the retract comes back to the nudged approach height and
// the next plunge goes to the nudged depth.
TEST(ZNudge, AWorkMoveWithThePlungedToolGoesOnDeeper) {
  SimMachine m(StallingMotors(), kRoutingProduct);
  StartRun(m);
  const std::int32_t lostBefore = m.unit.LostSteps().z;
  JobTool tool;
  tool.values.spindle = 40000;
  bool ok = true;
  m.motion.PrepareMotion();
  m.motion.StartToolSpindle(tool, ok);
  m.motion.SetTargetXY(3000, 3000, true);
  m.motion.TravelXY(ok);
  m.motion.LowerToApproach(ok);
  m.motion.PlungeZ(ok);
  m.unit.Keys().Press(keys::kPgDn);
  m.motion.AddTargetXY(2000, 0, true);
  m.motion.WorkMoveXY(ok);
  EXPECT_TRUE(m.motion.RetractZ());
  ASSERT_TRUE(ok);
  EXPECT_EQ(m.motion.zPosition(), m.motion.levels().approach + kNudgeStepsPerKey);
  EXPECT_EQ(m.unit.Position().z, m.motion.zPosition());
  m.motion.AddTargetXY(0, 1000, true);
  m.motion.TravelXY(ok);
  m.motion.PlungeZ(ok);
  m.motion.AddTargetXY(-1000, 0, true);
  m.motion.WorkMoveXY(ok);
  EXPECT_TRUE(m.motion.RetractZ());
  m.motion.LiftZ();
  ASSERT_TRUE(ok);

  ASSERT_FALSE(m.unit.Stretches().empty());
  EXPECT_EQ(m.unit.Stretches().front().depth, 150);
  EXPECT_EQ(m.unit.Stretches().back().depth, 150 + kNudgeStepsPerKey);
  EXPECT_EQ(m.unit.Stretches().back().y0, 4000);  // the second move, all of it deeper
  EXPECT_EQ(m.unit.Position().z, 0);
  EXPECT_EQ(m.unit.LostSteps().z, lostBefore);
  EXPECT_EQ(ErrorsOf(m.unit), "");
}

// A new reference forgets the offset: a run starts at the depths its
// settings give.
TEST(ZNudge, ANewReferenceForgetsTheOffset) {
  SimMachine m(StallingMotors());
  StartRun(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  NudgeDuringATravel(m, keys::kPgDn, 1);
  EXPECT_EQ(m.motion.zWorkOffset(), kNudgeStepsPerKey);
  StartRun(m);
  EXPECT_EQ(m.motion.zWorkOffset(), 0);
  m.motion.LowerToApproach(ok);
  EXPECT_EQ(m.unit.Position().z, m.motion.levels().approach);
}

}  // namespace
}  // namespace kant
