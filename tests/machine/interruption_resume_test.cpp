// Stops and what comes after them: "Weiter" after a line that was dead (the
// cable plugged in again), a spindle overload in a plunge, ESC as the homing
// move reaches the corner. The machine layer must take up the work from
// where the machine really is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "machine/motion.h"
#include "tests/machine/sim_machine.h"

namespace kant {
namespace {

using test::SimMachine;

SimSettings AtTheTop() {
  SimSettings s;
  s.start = SimAxes{2000, 1500, 0};
  return s;
}

// The operator who plugs the cable in again before every "Weiter" and has
// each stopped hole drilled again.
class PlugInAndGoOn final : public InterruptionDialog {
 public:
  explicit PlugInAndGoOn(ControlUnit& unit) : unit_(unit) {}
  void ShowStopping(MachineState) override {}
  void ShowResuming() override {}
  void CloseNotice() override {}
  bool AskGoOn(MachineState cause) override {
    asked.push_back(cause);
    unit_.ReviveLine();
    return true;
  }
  void ReportStop(MachineState cause) override { asked.push_back(cause); }
  bool AskPlungeAgain() override { return true; }
  bool AskRepeatHole() override { return true; }
  void ReportSpindleRunning() override {}
  void HideMouse() override {}
  void ShowMouse() override {}

  std::vector<MachineState> asked;

 private:
  ControlUnit& unit_;
};

// A drill stroke on its own motion layer, with the line dead from the given
// byte of the stroke on (0: never), and a second stroke after it.
struct Strokes {
  explicit Strokes(std::uint64_t deadAt) : m(Settings(deadAt)), dialog(m.unit) {
    motion.PrepareMotion();
    JobTool tool;
    tool.values.spindle = 30000;
    bool ok = true;
    motion.StartToolSpindle(tool, ok);
    motion.LowerToApproach(ok);
    double depth = 0;
    motion.DrillStroke(ok, depth);
    motion.DrillStroke(ok, depth);
    done = ok;
  }
  // The bytes sent before the first stroke: the same on every machine.
  static std::uint64_t Before() {
    SimMachine probe(AtTheTop());
    PlugInAndGoOn d(probe.unit);
    Motion mo{probe.protocol, probe.config, probe.rv, d, kDrillingProduct};
    mo.PrepareMotion();
    JobTool tool;
    tool.values.spindle = 30000;
    bool ok = true;
    mo.StartToolSpindle(tool, ok);
    mo.LowerToApproach(ok);
    return probe.unit.ReceivedBytes();
  }
  static SimSettings Settings(std::uint64_t deadAt) {
    SimSettings s = AtTheTop();
    if (deadAt > 0) s.deadAtByte = Before() + deadAt;
    return s;
  }

  SimMachine m;
  PlugInAndGoOn dialog;
  Motion motion{m.protocol, m.config, m.rv, dialog, kDrillingProduct};
  bool done = false;
};

// The line dies in the middle of a stroke's descent: the retract and the
// interruption's lift cannot go out either. With the cable plugged in again,
// "Weiter" lifts the drill to the stop before lowering it, so the hole
// drilled again and the next one reach the full depth.
TEST(InterruptionResume, ADeadLineInADrillStrokeAndWeiter) {
  const Strokes clean(0);
  ASSERT_EQ(clean.m.unit.Holes().size(), 2u);
  const std::int32_t full = clean.m.unit.Holes()[0].depth;
  ASSERT_GT(full, 0);
  const std::int32_t stroke = clean.motion.levels().fullDepth + clean.motion.levels().clearance;
  for (const std::int32_t at : {1, 20, stroke / 2, stroke - 5}) {
    const Strokes s(static_cast<std::uint64_t>(at));
    EXPECT_TRUE(s.done) << at;
    EXPECT_EQ(s.dialog.asked, std::vector<MachineState>{MachineState::LineFault}) << at;
    ASSERT_FALSE(s.m.unit.Holes().empty()) << at;
    // The stopped hole (if it got below the surface at all), drilled again,
    // and the next one: the last two at full depth.
    const std::vector<SimHole>& holes = s.m.unit.Holes();
    ASSERT_GE(holes.size(), 2u) << at;
    EXPECT_EQ(holes[holes.size() - 2].depth, full) << at;
    EXPECT_EQ(holes.back().depth, full) << at;
    EXPECT_EQ(s.motion.zPosition(), s.m.unit.Position().z) << at;
    EXPECT_TRUE(s.m.unit.Errors().empty()) << at;
  }
}

// A plunge stopped by a spindle overload cannot be plunged again while the
// spindle turns: the interruption stops it and leaves only "Abbruch".
TEST(InterruptionResume, AnOverloadInAPlungeEndsInAbbruch) {
  SimMachine m(AtTheTop(), kRoutingProduct);
  m.rv.passes = 1;
  m.rv.pass = 1;
  m.motion.PrepareMotion();
  m.motion.ForgetZ();
  m.reference.ReferenceRun();  // it also arms the overload signal
  JobTool tool;
  tool.values.spindle = 30000;
  bool ok = true;
  m.motion.StartToolSpindle(tool, ok);
  m.motion.LowerToApproach(ok);
  ASSERT_TRUE(ok);
  m.unit.TriggerOverload();
  m.op.boxAnswers = {true, true, true};  // "Weiter" wherever it is offered
  m.motion.PlungeZ(ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(m.op.Boxes().size(), 1u);
  EXPECT_EQ(m.op.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(m.op.Boxes()[0].button1, "~A~bbruch");
  EXPECT_EQ(m.op.Boxes()[0].button2, "");
  EXPECT_FALSE(m.unit.SpindleOn());
  EXPECT_EQ(m.unit.Position().z, 0);
  EXPECT_FALSE(m.motion.toolDown());
}

// ESC pressed just as the homing move reaches the corner: whether the
// reference run counts it as abandoned or as finished, the run that follows
// must not go on with the HOME signal still stopping its moves (every move
// out of the corner would stop at once, "Weiter" after "Weiter").
TEST(InterruptionResume, EscAsTheHomingMoveReachesTheCorner) {
  SimSettings s;
  s.start = SimAxes{15000, 9000, 100};
  const std::uint64_t before = SimMachine(s).Received();
  // Motion enable twice, the Z reference (1200 + 300 up, 50 down, 60 up),
  // then the homing move, which reaches X = 0 (and the corner) at its
  // 15000th step.
  const std::uint64_t corner = before + 2 + 1500 + 110 + 15000;
  for (std::uint64_t at = corner - 3; at <= corner + 3; ++at) {
    SimSettings withEsc = s;
    withEsc.keys.push_back(SimKeyPress{at, keys::kEsc});
    SimMachine m(withEsc);
    m.motion.PrepareMotion();
    m.motion.ForgetZ();
    m.reference.ReferenceRun();
    if (!m.motion.ConfirmHome()) continue;  // the run gives up
    EXPECT_EQ(m.protocol.signalMask(), signal_mask::kOverload) << at - corner;
    m.op.boxAnswers = {true, false};
    bool ok = true;
    m.motion.SetTargetXY(500, 500, ok);
    m.motion.TravelXY(ok);
    EXPECT_TRUE(ok) << at - corner;
    // An ESC the reference run could not stop at is still answered here.
    for (const std::string& box : m.op.BoxTexts()) {
      EXPECT_EQ(box, "UNTERBRECHUNG|ESC-Taste gedrückt|Was nun?"_cp) << at - corner;
    }
  }
}

}  // namespace
}  // namespace kant
