// A byte the line does not take, inside each operation that cannot simply
// stop: the position model keeps only the steps that went out, the operation
// reports the general fault, and the register images follow the control unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/machine/sim_machine.h"

namespace kant {
namespace {

using test::SimMachine;

const std::string kLineFaultBox = "UNTERBRECHUNG|Allgemeiner Fehler|Was nun?";

SimSettings AtTheTop() {
  SimSettings s;
  s.start = SimAxes{2000, 1500, 0};
  return s;
}

// As the runs begin, with the spindle of a tool turning.
void StartWithSpindle(SimMachine& m) {
  m.motion.PrepareMotion();
  m.motion.ForgetZ();
  m.reference.ReferenceRun();
  JobTool tool;
  tool.values.spindle = 30000;
  bool ok = true;
  m.motion.StartToolSpindle(tool, ok);
  ASSERT_TRUE(ok);
}

// The steps the tool stands below the approach height while plunged.
std::int32_t Stroke(const SimMachine& m) {
  return m.motion.levels().passDepth + m.motion.levels().clearance;
}

// A byte lost 20 steps into the retract of a drill stroke: the drill stands
// 170 steps low. The stroke counts as stopped by the line fault; the
// interruption lifts from where the drill is, and the next hole is drilled
// as deep as the first.
TEST(ByteLoss, InTheRetractOfADrillStroke) {
  SimMachine m(AtTheTop());
  StartWithSpindle(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  const std::int32_t stroke = m.motion.levels().fullDepth + m.motion.levels().clearance;
  m.unit.DropByte(static_cast<std::uint64_t>(stroke) + 21);
  m.op.boxAnswers = {true, false};  // Weiter, then Nein: the hole is done
  double depth = 0;
  m.motion.DrillStroke(ok, depth);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m.op.BoxTexts(), (std::vector<std::string>{kLineFaultBox, "|Bohrung|wiederholen?"}));
  EXPECT_EQ(m.motion.zPosition(), m.unit.Position().z);

  m.motion.DrillStroke(ok, depth);
  ASSERT_EQ(m.unit.Holes().size(), 2u);
  EXPECT_EQ(m.unit.Holes()[1].depth, m.unit.Holes()[0].depth);
  EXPECT_EQ(m.motion.zPosition(), m.unit.Position().z);
  EXPECT_TRUE(m.unit.Errors().empty());
}

// A retract that loses a byte reports it; the tool is no longer counted as
// plunged but stands as low as it is.
TEST(ByteLoss, InARetract) {
  SimMachine m(AtTheTop(), kRoutingProduct);
  StartWithSpindle(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  m.motion.PlungeZ(ok);
  ASSERT_TRUE(ok);
  m.unit.DropByte(21);
  EXPECT_FALSE(m.motion.RetractZ());
  EXPECT_EQ(m.protocol.machineState(), MachineState::LineFault);
  EXPECT_FALSE(m.motion.toolDown());
  EXPECT_EQ(m.motion.zPosition(), m.motion.levels().approach + Stroke(m) - 20);
  EXPECT_EQ(m.motion.zPosition(), m.unit.Position().z);
  EXPECT_TRUE(m.motion.LiftZ());
  EXPECT_EQ(m.unit.Position().z, 0);
}

// A plunge stopped by ESC whose way back up loses a byte: the interruption
// lifts from where the tool is and asks; Weiter plunges again.
TEST(ByteLoss, InTheWayBackOfAStoppedPlunge) {
  SimMachine m(AtTheTop(), kRoutingProduct);
  StartWithSpindle(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  m.unit.Keys().Press(keys::kEsc);  // seen after the first step down
  m.unit.DropByte(2);               // the one step back up
  m.op.boxAnswers = {true};
  m.motion.PlungeZ(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox});
  EXPECT_TRUE(m.motion.toolDown());
  EXPECT_EQ(m.motion.zPosition(), m.motion.levels().approach);
  EXPECT_EQ(m.unit.Position().z, m.motion.levels().approach + Stroke(m));
}

// ESC during a milling move, and the retract of the interruption loses a
// byte: the lift takes the tool up from where it is, the box names the line
// fault, and Weiter plunges again and finishes the move.
TEST(ByteLoss, InTheRetractOfAnInterruption) {
  SimMachine m(AtTheTop(), kRoutingProduct);
  StartWithSpindle(m);
  bool ok = true;
  m.motion.LowerToApproach(ok);
  m.motion.PlungeZ(ok);
  const SimAxes start = m.unit.Position();
  m.motion.AddTargetXY(300, 0, true);
  m.unit.Keys().Press(keys::kEsc);  // stops the move after its first step
  m.unit.DropByte(1 + 21);          // 20 steps into the retract
  m.op.boxAnswers = {true};
  m.motion.WorkMoveXY(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox});
  EXPECT_TRUE(m.motion.toolDown());
  EXPECT_EQ(m.unit.Position(), (SimAxes{start.x + 300, start.y, start.z}));
  EXPECT_EQ(m.unit.Position().z, m.motion.levels().approach + Stroke(m));
}

// A collet byte refused three times: the collet is as it was and the tool
// change does not go on as if it had switched. Abbruch fails it; Weiter goes
// down again and switches the collet.
TEST(ByteLoss, OfTheColletByteAtTheMagazine) {
  for (const bool goOn : {false, true}) {
    SimMachine m(AtTheTop());
    m.motion.PrepareMotion();
    m.motion.ForgetZ();
    m.reference.ReferenceRun();
    m.changer.SelectSlots(3, 0);
    bool ok = true;
    m.changer.StowTool(ok);
    ASSERT_TRUE(ok);
    m.unit.DropByte(static_cast<std::uint64_t>(m.changer.stowSlot().z) + 1, 3);
    m.op.boxAnswers = {goOn};
    EXPECT_EQ(m.changer.ReleaseOrGripTool(true, ok), goOn);
    EXPECT_EQ(ok, goOn);
    EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox});
    EXPECT_EQ(m.unit.ColletOpen(), goOn);
    EXPECT_EQ(m.protocol.spindleImage(), m.unit.SpindleRegister());
    EXPECT_EQ(m.unit.ColletTool(), goOn ? kSimNoTool : 0) << goOn;
    EXPECT_EQ(m.unit.Position().z, 0);
    EXPECT_TRUE(m.unit.Errors().empty());
  }
}

// A single lost register byte is sent again: the collet and the motion
// enable arrive, and the images match the control unit's registers.
TEST(ByteLoss, OfARegisterByteIsSentAgain) {
  SimMachine m(AtTheTop());
  m.unit.DropByte(1);
  EXPECT_TRUE(m.protocol.SetMotionEnable(true));
  m.unit.DropByte(1);
  EXPECT_TRUE(m.protocol.SetCollet(true));
  EXPECT_TRUE(m.unit.MotionEnable());
  EXPECT_TRUE(m.unit.ColletOpen());
  EXPECT_EQ(m.protocol.auxImage(), m.unit.AuxRegister());
  EXPECT_EQ(m.protocol.spindleImage(), m.unit.SpindleRegister());
}

}  // namespace
}  // namespace kant
