// A byte the line does not take, inside each operation that cannot simply
// stop: the position model keeps only the steps that went out, the operation
// reports the general fault, and the register images follow the control unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp437.h"
#include "machine/manual_spindle.h"
#include "tests/machine/sim_machine.h"
#include "ui/commands.h"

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

// As the runs begin, with the tool changer's slots chosen: stow into place 0,
// fetch from place 3.
void StartAtTheMagazine(SimMachine& m) {
  m.motion.PrepareMotion();
  m.motion.ForgetZ();
  m.reference.ReferenceRun();
  m.changer.SelectSlots(3, 0);
}

// Where the tool check loses a byte, counted from its first byte 900 steps
// before the sensor (sensor depth 500): the slide over the sensor, the way
// down onto it (contact 20 steps above its depth), the way up, the way back.
struct CheckByte {
  const char* phase;
  std::uint64_t byte;
};
const CheckByte kCheckBytes[] = {
    {"slide, first", 1},     {"slide, last", 900},  {"down, first", 901},
    {"down, contact", 1381}, {"down, last", 1400},  {"up, first", 1401},
    {"up, last", 1900},      {"back, first", 1901}, {"back, last", 2800},
};

// A lost byte anywhere in the tool check is a fault of the line, not a
// broken tool: the interruption dialog opens with Z lifted clear, Weiter
// goes back before the sensor and checks again, and the verdict is the
// tool's own. Abbruch gives no verdict.
TEST(ByteLoss, InTheToolCheckIsNoVerdictOnTheTool) {
  {
    SimMachine m(AtTheTop());
    StartAtTheMagazine(m);
    ASSERT_TRUE(m.changer.GoToSensorApproach());
    const std::uint64_t before = m.Received();
    bool ok = true;
    EXPECT_TRUE(m.changer.CheckTool(ok));
    ASSERT_EQ(m.Received() - before, 2800u);  // the table's count of a whole check
  }
  for (const bool broken : {false, true}) {
    for (const CheckByte& c : kCheckBytes) {
      for (const bool goOn : {true, false}) {
        SimSettings s = AtTheTop();
        s.broken[0] = broken;  // the test pin in the collet
        SimMachine m(s);
        StartAtTheMagazine(m);
        ASSERT_TRUE(m.changer.GoToSensorApproach());
        const StepPosition sensor = m.rv.positionSteps[kSensorRow];
        m.unit.DropByte(c.byte);
        m.op.boxAnswers = {goOn};
        bool ok = true;
        const bool intact = m.changer.CheckTool(ok);
        const std::string where =
            std::string(c.phase) + (broken ? ", broken" : "") + (goOn ? ", Weiter" : ", Abbruch");
        EXPECT_EQ(ok, goOn) << where;
        EXPECT_EQ(intact, !(broken && goOn)) << where;
        EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox}) << where;
        EXPECT_TRUE(m.protocol.overloadIsError()) << where;
        EXPECT_EQ(m.unit.Position().z, 0) << where;
        EXPECT_EQ(m.motion.zPosition(), 0) << where;
        EXPECT_EQ(m.unit.Position().x, m.motion.positions().position.x) << where;
        EXPECT_EQ(m.unit.Position().y, sensor.y) << where;
        if (goOn) {
          EXPECT_EQ(m.unit.Position().x, sensor.x - kSlotApproach) << where;
        }
        EXPECT_TRUE(m.unit.Errors().empty()) << where;
      }
    }
  }
}

// The whole stow with a byte lost in its tool check: the intact tool is not
// taken for a broken one and lies in its place afterwards.
TEST(ByteLoss, InTheToolCheckOfAStowLeavesTheToolIntact) {
  SimMachine m(AtTheTop());
  StartAtTheMagazine(m);
  bool ok = true;
  ASSERT_TRUE(m.changer.GoToSensorApproach());
  m.unit.DropByte(1401);  // the first step up from the sensor
  m.op.boxAnswers = {true};
  m.changer.StowTool(ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(m.changer.toolIntact());
  EXPECT_TRUE(m.changer.ReleaseOrGripTool(true, ok));
  EXPECT_EQ(m.unit.PlaceTool(0), 0);
  EXPECT_EQ(m.unit.ColletTool(), kSimNoTool);
  EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox});
  EXPECT_TRUE(m.unit.Errors().empty());
}

// Where a visit of a slot loses bytes (slot depth 400): the way down, the
// collet byte (refused on all three tries, alone or with the first byte of
// the lift after it), the way up with the gripped tool, the lift after the
// release. Nothing the line did not do is believed: the collet switches
// only at the slot's depth, the operator is asked every time with Z lifted
// clear, and Weiter finishes the visit.
struct SlotByte {
  const char* phase;
  bool release;
  std::uint64_t byte;
  std::uint64_t times;
};
const SlotByte kSlotBytes[] = {
    {"release: down, first", true, 1, 1},   {"release: down, last", true, 400, 1},
    {"release: collet", true, 401, 3},      {"release: collet and lift", true, 401, 4},
    {"release: lift, first", true, 402, 1}, {"release: lift, last", true, 801, 1},
    {"grip: down, first", false, 1, 1},     {"grip: down, last", false, 400, 1},
    {"grip: collet", false, 401, 3},        {"grip: collet and lift", false, 401, 4},
    {"grip: up, first", false, 402, 1},     {"grip: up, last", false, 801, 1},
};

TEST(ByteLoss, AtASlotOfTheMagazine) {
  for (const SlotByte& c : kSlotBytes) {
    for (const bool goOn : {true, false}) {
      const std::string where = std::string(c.phase) + (goOn ? ", Weiter" : ", Abbruch");
      SimMachine m(AtTheTop());
      StartAtTheMagazine(m);
      bool ok = true;
      m.changer.StowTool(ok);
      if (!c.release) {
        m.changer.ReleaseOrGripTool(true, ok);
        m.changer.FetchTool(ok);
      }
      ASSERT_TRUE(ok) << where;
      const bool colletWas = m.unit.ColletOpen();
      m.unit.DropByte(c.byte, c.times);
      m.op.boxAnswers = {goOn};
      const bool switched = m.changer.ReleaseOrGripTool(c.release, ok);
      EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox}) << where;
      EXPECT_EQ(m.protocol.spindleImage(), m.unit.SpindleRegister()) << where;
      EXPECT_EQ(m.motion.zPosition(), m.unit.Position().z) << where;
      EXPECT_TRUE(m.unit.Errors().empty()) << where;
      // The collet switched exactly when the call says so, and only at the slot.
      EXPECT_EQ(m.unit.ColletOpen(), switched ? c.release : colletWas) << where;
      if (switched) {
        EXPECT_EQ(m.unit.ColletTool(), c.release ? kSimNoTool : 3) << where;
      } else {
        EXPECT_EQ(m.unit.ColletTool(), c.release ? 0 : kSimNoTool) << where;
      }
      EXPECT_EQ(ok, goOn) << where;
      if (goOn) {
        EXPECT_TRUE(switched) << where;
      }
      // Lifted clear before the box; after Abbruch only the lift made for the
      // box, when it lost a byte, leaves Z low, as far as the model says.
      EXPECT_EQ(m.unit.Position().z == 0, goOn || c.times < 4) << where;
    }
  }
}

// The manual spindle dialog's answers on a line that refuses a register byte
// on all three tries: the collet mark, the collet and the spindle stay as
// they were, a box says what was not done, and the same answer on a line
// that takes its bytes does it.
TEST(ByteLoss, OfTheManualSpindleCommands) {
  struct Case {
    const char* what;
    bool colletOpen;  // before the answer
    bool spindleOn;   // before the answer
    std::int16_t answer;
    std::uint64_t byte;  // the byte refused, counted from the answer's first
    const char* box;     // UTF-8, empty: the answer was done
  };
  const Case cases[] = {
      {"open", false, false, cmSpannzangeAuf, 1, "Spannzange nicht geöffnet"},
      {"open, spindle off byte", false, true, cmSpannzangeAuf, 2, "Spannzange nicht geöffnet"},
      {"close", true, false, cmSpannzangeZu, 1, "Spannzange nicht geschlossen"},
      {"on, collet byte", false, false, cmSpindelEin, 1, "Spindel nicht gestartet"},
      {"on, running byte", false, false, cmSpindelEin, 2, "Spindel nicht gestartet"},
      {"on, spindle on byte", false, false, cmSpindelEin, 3, "Spindel nicht gestartet"},
      {"on, speed byte", false, false, cmSpindelEin, 4, "Spindel nicht gestartet"},
      {"off, off byte", false, true, cmSpindelAus, 2, "Spindel nicht gestoppt"},
      {"off, run-down byte", false, true, cmSpindelAus, 1, ""},
  };
  for (const Case& c : cases) {
    SimMachine m(AtTheTop());
    bool colletOpen = c.colletOpen;
    if (c.colletOpen) CarryOutSpindleAnswer(m.op, m.motion, colletOpen, cmSpannzangeAuf);
    m.motion.setManualSpindleSpeed(40000);
    if (c.spindleOn) CarryOutSpindleAnswer(m.op, m.motion, colletOpen, cmSpindelEin);
    ASSERT_EQ(m.unit.ColletOpen(), c.colletOpen) << c.what;
    ASSERT_EQ(m.unit.SpindleOn(), c.spindleOn) << c.what;
    ASSERT_TRUE(m.op.Boxes().empty()) << c.what;

    m.unit.DropByte(c.byte, 3);
    CarryOutSpindleAnswer(m.op, m.motion, colletOpen, c.answer);
    const bool done = std::string(c.box).empty();
    if (done) {
      EXPECT_TRUE(m.op.Boxes().empty()) << c.what;
    } else {
      EXPECT_EQ(m.op.BoxTexts(),
                std::vector<std::string>{"Allgemeiner Fehler|" + Cp437FromUtf8(c.box)})
          << c.what;
      EXPECT_EQ(m.op.Boxes()[0].kind, BoxKind::Stop) << c.what;
    }
    // The mark is the collet's state, and nothing believes in a spindle that
    // does not turn.
    EXPECT_EQ(colletOpen, m.unit.ColletOpen()) << c.what;
    // The image keeps the speed bits clear.
    EXPECT_EQ(m.protocol.spindleImage(), m.unit.SpindleRegister() & 0xF0) << c.what;
    EXPECT_EQ(m.motion.spindleRequest() != 0, m.unit.SpindleOn()) << c.what;
    if (!done) {
      EXPECT_EQ(m.unit.ColletOpen(), c.colletOpen) << c.what;
      EXPECT_EQ(m.unit.SpindleOn(), c.spindleOn) << c.what;
    }
    EXPECT_TRUE(m.unit.Errors().empty()) << c.what;

    // Once more on a line that takes every byte.
    m.motion.setManualSpindleSpeed(40000);
    CarryOutSpindleAnswer(m.op, m.motion, colletOpen, c.answer);
    EXPECT_EQ(m.op.Boxes().size(), done ? 0u : 1u) << c.what;
    EXPECT_EQ(colletOpen, m.unit.ColletOpen()) << c.what;
    if (c.answer == cmSpannzangeAuf) {
      EXPECT_TRUE(m.unit.ColletOpen()) << c.what;
    }
    if (c.answer == cmSpannzangeZu) {
      EXPECT_FALSE(m.unit.ColletOpen()) << c.what;
    }
    if (c.answer == cmSpindelEin) {
      EXPECT_EQ(m.unit.SpindleSpeed(), 40000) << c.what;
    }
    if (c.answer == cmSpindelAus) {
      EXPECT_FALSE(m.unit.SpindleOn()) << c.what;
    }
    EXPECT_EQ(m.motion.spindleRequest() != 0, m.unit.SpindleOn()) << c.what;
    EXPECT_TRUE(m.unit.Errors().empty()) << c.what;
  }
}

// A byte lost in the homing move of the reference run stops it as the HOME
// signal would, away from home: the operator is asked, and Weiter homes
// again; Abbruch leaves the run without the HOME signal, as ESC does.
TEST(ByteLoss, InTheHomingMoveOfTheReferenceRun) {
  for (const bool goOn : {true, false}) {
    SimMachine m(AtTheTop());  // X 2000, Y 1500: home after 2000 diagonal steps
    m.motion.PrepareMotion();
    m.motion.ForgetZ();
    // The motion enable, the Z reference (1500 up, 50 down, 60 up), then
    // 1000 steps towards home.
    m.unit.DropByte(1 + 1610 + 1000);
    m.op.boxAnswers = {goOn};
    m.reference.ReferenceRun();
    EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox}) << goOn;
    EXPECT_EQ(m.motion.ConfirmHome(), goOn);
    EXPECT_EQ(m.unit.AtHome(), goOn);
    if (!goOn) {
      EXPECT_EQ(m.unit.Position().x, 2000 - 999);
    }
    EXPECT_TRUE(m.unit.Errors().empty());
  }
}

// A byte lost while the runs lower the tool to the approach height: the
// interruption lifts it and asks, and Weiter lowers it again.
TEST(ByteLoss, InTheLoweringToTheApproachHeight) {
  for (const bool goOn : {true, false}) {
    SimMachine m(AtTheTop());
    StartWithSpindle(m);
    m.unit.DropByte(300);
    m.op.boxAnswers = {goOn};
    bool ok = true;
    m.motion.LowerToApproachWithRetry(ok);
    EXPECT_EQ(ok, goOn);
    EXPECT_EQ(m.op.BoxTexts(), std::vector<std::string>{kLineFaultBox});
    EXPECT_EQ(m.unit.Position().z, goOn ? m.motion.levels().approach : 0);
    EXPECT_EQ(m.motion.zPosition(), m.unit.Position().z);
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
