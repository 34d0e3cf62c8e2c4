// The motion layer on a recording line: targets, clipping, backlash, Z levels
// and the interruption dialog.
#include "machine/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "tests/machine/recording_line.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

using test::RecordingPort;
using Bytes = std::vector<std::uint8_t>;

// Counts how often byte b occurs in a recording. The tests compare these counts with the number of
// steps a move should send in each direction, so a step lost or repeated across a stop shows up.
std::size_t Count(const Bytes& bytes, std::uint8_t b) {
  std::size_t n = 0;
  // The comparison yields a bool, which adds 0 or 1.
  for (std::uint8_t x : bytes) n += x == b;
  return n;
}

// Runtime values of a plausible machine: 1 mil per file unit, clip window
// 1000 x 800 mil, feeds within the line's top feed.
RuntimeValues MachineValues() {
  RuntimeValues rv;
  rv.milPerFileUnit = 1.0;
  rv.clipXMil = 1000;
  rv.clipYMil = 800;
  rv.xyMaxFeed = 2000;
  rv.xyRefFeed = 500;
  rv.xyFeed = 800;
  rv.zMaxFeed = 1500;
  rv.zRefFeed = 400;
  rv.zFeed = 300;
  rv.xyRampFeed = 400;
  rv.zRampFeed = 300;
  rv.strokeLimitMil = 1200;
  rv.clearanceMil = 40;
  rv.toolZeroMil = 700;
  // These values drive the worked numbers below. With passes = 2 the routing pass depth is 100 / 2
  // = 50, so a plunge or retract is 50 + 40 clearance = 90 steps. A drill stroke is 100 + 40 = 140
  // steps, and toolZeroMil 700 gives the approach height of 700.
  rv.fullDepthMil = 100;
  rv.passes = 2;
  rv.pass = 1;
  rv.spindleDelayMs = 500;
  return rv;
}

// Members are built in declaration order, so rp exists before cu takes its port, and op exists
// before dialog and the two Motion objects. Both Motion objects share one protocol, config, rv and
// dialog. Tests change rv or config after the fixture is built and expect the next call to use the
// new values.
struct MotionTest : ::testing::Test {
  RecordingPort rp;
  ControlProtocol cu{rp.port};
  ConfigValues config;
  RuntimeValues rv = MachineValues();
  ScriptedOperator op{ScriptedOperator::BoxDefault::Cancel};  // unscripted boxes: false
  OperatorInterruptionDialog dialog{op};
  Motion drill{cu, config, rv, dialog, kDrillingProduct};
  Motion route{cu, config, rv, dialog, kRoutingProduct};
};

TEST_F(MotionTest, PrepareVectorScalesOffsetsAndCorrects) {
  rv.scaleX = 2.0;
  rv.offsetXMil = 10.4;
  rv.offsetYMil = 20.0;
  rv.correctionX = 1.5;
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = -1;
  // Worked numbers: x is 100 × 2 + 10.4 = 210.4, and y is 300 + 20 = 320.
  route.PrepareVector(Vector{100, 300, 0x43}, kind, xs, ys, length);
  EXPECT_EQ(kind, 0x43);
  EXPECT_EQ(xs, 210);  // 100 x 2 + 10.4
  EXPECT_EQ(ys, 320);
  // The X correction applies to the unrounded 210.4, not to xs. So the target is Nearest(315.6) =
  // 316, where 210 × 1.5 would give 315.
  EXPECT_EQ(route.positions().target, (StepXY{Nearest(210.4 * 1.5), 320}));
  // The length is taken from the corrected target (316, 320) and multiplied by 0.0254, which
  // converts mil to millimetres.
  EXPECT_NEAR(length, std::hypot(316.0, 320.0) * 0.0254, 1e-9);
  EXPECT_EQ(route.snapshot().target, route.positions().target);
}

TEST_F(MotionTest, ClippingAtTheLimitAndBeyond) {
  struct Case {
    std::int32_t x, y;
    bool clipped;
  };
  // The window bounds are inclusive: exactly 1000 × 800 and 0,0 pass, while one step beyond on
  // either axis, or below zero, is clipped.
  const std::vector<Case> cases = {{1000, 800, false}, {1001, 800, true}, {1000, 801, true},
                                   {0, 0, false},      {-1, 5, true},     {5, -1, true}};
  for (const Case& c : cases) {
    std::uint8_t kind = 0;
    std::int32_t xs = 0, ys = 0;
    double length = 0;
    drill.ClearPositions();
    // The target is preset to 7,7 so the check below can see whether a clipped vector left it
    // alone.
    drill.SetTargetXY(7, 7, true);
    drill.PrepareVector(Vector{c.x, c.y, 1}, kind, xs, ys, length);
    EXPECT_EQ((kind & vector_bits::kClipped) != 0, c.clipped) << c.x << "," << c.y;
    // A clipped vector leaves the target as it was.
    EXPECT_EQ(drill.positions().target, (c.clipped ? StepXY{7, 7} : StepXY{c.x, c.y}));
    // Even the vectors at -1 must not yield negative step values.
    EXPECT_GE(xs, 0);
    EXPECT_GE(ys, 0);
  }
}

TEST_F(MotionTest, DoubleHoleNeedsTheSamePlaceAndTool) {
  std::uint8_t kind = 0;
  std::int32_t xs = 0, ys = 0;
  double length = 0;
  bool ok = true;
  drill.PrepareVector(Vector{50, 60, 2}, kind, xs, ys, length);
  EXPECT_EQ(kind, 2);
  // Only after the move to the first hole has been carried out is the identical vector marked as a
  // double. A different kind at the same place (3 below) is not marked.
  drill.ExecuteMoveXY(1000, true, ok);
  drill.PrepareVector(Vector{50, 60, 2}, kind, xs, ys, length);
  EXPECT_EQ(kind, 2 | vector_bits::kDouble);
  drill.PrepareVector(Vector{50, 60, 3}, kind, xs, ys, length);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(length, 0.0);  // the drilling program reports no length

  // The routing program never marks doubles.
  std::uint8_t rkind = 2;
  route.PrepareVector(Vector{0, 0, 2}, rkind, xs, ys, length);
  EXPECT_EQ(rkind, 2);
}

TEST_F(MotionTest, BacklashOverAReversal) {
  config.backlashX = 5;
  bool ok = true;
  auto moveBy = [&](std::int32_t dx) {
    rp.Mark();
    drill.AddTargetXY(dx, 0, true);
    drill.ExecuteMoveXY(1000, true, ok);
    // Marking first makes the size the number of bytes sent by this one move.
    return rp.Bytes().size();
  };
  // Worked numbers: 100 steps plus backlashX 5 gives 105. Repeating the same direction sends just
  // 100, and each reversal adds the 5 again. Position returns to 0, so the backlash steps are
  // never counted in the position.
  EXPECT_EQ(moveBy(100), 105u);  // the axis starts as if last moved negative
  EXPECT_EQ(moveBy(100), 100u);
  EXPECT_EQ(moveBy(-100), 105u);
  EXPECT_EQ(moveBy(-100), 100u);
  EXPECT_EQ(drill.positions().position, (StepXY{0, 0}));
}

TEST_F(MotionTest, AStoppedMoveKeepsItsBacklashInTheRest) {
  config.backlashX = 5;
  bool ok = true;
  rp.keys.Press(3, keys::kEsc);
  drill.AddTargetXY(10, 0, true);
  // Worked numbers: 10 steps plus 5 backlash are 15 to send. ESC after 3 leaves 12 in rest and
  // pending.
  drill.ExecuteMoveXY(1000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(drill.positions().rest, (StepXY{12, 0}));
  EXPECT_EQ(drill.positions().pending, (StepXY{12, 0}));
  rp.Mark();
  ok = true;
  drill.ExecuteMoveXY(1000, true, ok);
  EXPECT_TRUE(ok);
  // The resumed move sends all 12 remaining bytes and ends at position 10. This shows the backlash
  // not yet taken up was carried in the rest rather than dropped.
  EXPECT_EQ(rp.Bytes().size(), 12u);
  EXPECT_EQ(drill.positions().position, (StepXY{10, 0}));
}

TEST_F(MotionTest, LiftZFrom1001) {
  drill.setZPosition(1001);
  drill.LiftZ();
  EXPECT_EQ(drill.zPosition(), 0);
  const auto& rec = rp.script.record;
  const std::size_t b = rp.script.linkBytes;
  // Only records past linkBytes belong to the lift, and there must be exactly one per step.
  ASSERT_EQ(rec.size() - b, 1001u);
  // The 100 ms pause splits the two parts; the second runs at the Z reference feed.
  std::size_t split = 0;
  for (std::size_t i = b + 1; i < rec.size(); ++i)
    if (rec[i].at - rec[i - 1].at > 12049) split = i - b;
  EXPECT_EQ(split, 801u);
  EXPECT_EQ(cu.zRamp().feed, rv.zRefFeed);
  EXPECT_EQ(Count(rp.Bytes(), 0x30), 1001u);

  rp.Mark();
  // At z = 0 there is nothing to lift, so no byte goes out.
  drill.LiftZ();  // from 0 nothing
  EXPECT_TRUE(rp.Bytes().empty());
}

TEST_F(MotionTest, ZLevelsAndMoves) {
  rv.correctionZ = 1.0;
  route.PrepareMotion();
  // With correctionZ 1.0 the approach equals toolZeroMil, and passDepth is fullDepthMil divided by
  // passes.
  EXPECT_EQ(route.levels().approach, 700);
  EXPECT_EQ(route.levels().passDepth, 50);
  bool ok = true;
  route.LowerToApproach(ok);
  EXPECT_EQ(route.zPosition(), 700);
  // A negative relative move lowers the Z count: 700 - 20 = 680.
  route.MoveZRel(-20, ok);
  EXPECT_EQ(route.zPosition(), 680);
  route.ForgetZ();
  EXPECT_EQ(route.zPosition(), kUnknownZ);
}

TEST_F(MotionTest, AStoppedLowerKeepsTheZPositionTrue) {
  route.PrepareMotion();
  rp.Mark();
  rp.keys.Press(100, keys::kEsc);
  bool ok = true;
  route.LowerToApproach(ok);
  EXPECT_FALSE(ok);
  // ESC on the 100th byte of the lower leaves zPosition at the 100 steps actually sent, not at the
  // 700 requested.
  EXPECT_EQ(route.zPosition(), 100);
}

TEST_F(MotionTest, InterruptionAfterEscWithThePlungedToolAndRunningSpindle) {
  JobTool tool;
  tool.values.spindle = 40000;
  route.PrepareMotion();
  bool ok = true;
  route.StartToolSpindle(tool, ok);
  route.LowerToApproach(ok);
  route.PlungeZ(ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(route.toolDown());

  rp.Mark();
  // Setting the protocol's state directly puts it in the state left by an ESC stop. This lets
  // HandleInterruption be called without a move.
  cu.setMachineState(MachineState::Escape);
  op.boxAnswers = {true};  // Weiter
  // A true answer ("Weiter") makes HandleInterruption return true after it has resumed.
  EXPECT_TRUE(route.HandleInterruption());

  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(op.Boxes()[0].text, "UNTERBRECHUNG|ESC-Taste gedrückt|Was nun?"_cp);
  EXPECT_EQ(op.Boxes()[0].button1, "~W~eiter");
  EXPECT_EQ(op.Boxes()[0].button2, "~A~bbruch");
  ASSERT_EQ(op.Notices().size(), 2u);
  EXPECT_EQ(op.Notices()[0].text, "ESC-Taste gedrückt"_cp);
  EXPECT_EQ(op.Notices()[0].button1, "Z-Achse: Heben, Spindel: Stop");
  EXPECT_EQ(op.Notices()[1].text, "Fortsetzung...");
  EXPECT_EQ(op.Notices()[1].button1, "Spindel: Start, Z-Achse: Senken");
  // Both notices, for stopping and for resuming, must be closed by the time the call returns.
  EXPECT_FALSE(op.NoticeOpen());

  // Retract by pass depth and clearance, lift from the approach height, stop
  // the spindle; then start it again, lower and plunge.
  const Bytes b = rp.Bytes();
  Bytes expected;
  expected.insert(expected.end(), 90, 0x30);
  expected.insert(expected.end(), 700, 0x30);
  expected.insert(expected.end(), {0xD2, 0x80, 0xD0, 0xF8, 0x90, 0x95});  // motion enable on
  expected.insert(expected.end(), 700, 0x50);
  expected.insert(expected.end(), 90, 0x50);
  // The sequence is checked byte for byte: 90 retract plus 700 lift, the shown control bytes, then
  // 700 down to the approach and the 90-step plunge, in that order.
  EXPECT_TRUE(b == expected);
  EXPECT_TRUE(route.toolDown());
  // After resuming, the tool is plunged at approach height with the same spindle request, as
  // before the ESC.
  EXPECT_EQ(route.zPosition(), 700);
  EXPECT_EQ(route.spindleRequest(), 40000);
}

TEST_F(MotionTest, InterruptionStopsTheSpindleWithTwiceTheDelay) {
  JobTool tool;
  tool.values.spindle = 30000;
  bool ok = true;
  drill.StartToolSpindle(tool, ok);
  rp.Mark();
  cu.setMachineState(MachineState::Home);
  const Ticks start = rp.clock.Now();
  op.boxAnswers = {false};
  EXPECT_FALSE(drill.HandleInterruption());
  // The drill was never lowered, so the interruption sends only these three bytes and no Z steps.
  EXPECT_EQ(rp.Bytes(), (Bytes{0xC2, 0x80, 0xC0}));
  EXPECT_EQ(rp.clock.Now() - start, static_cast<Ticks>(100 + 2) * 12049);
  EXPECT_EQ(op.Boxes().at(0).text, "UNTERBRECHUNG|HOME Signal erkannt|Was nun?");
}

TEST_F(MotionTest, AfterAnOverloadTheOnlyChoiceIsAbbruch) {
  cu.setMachineState(MachineState::Overload);
  op.boxAnswers = {true};
  // Overload offers no way on: the true answer is ignored and the call returns false.
  EXPECT_FALSE(drill.HandleInterruption());
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].text, "UNTERBRECHUNG|Spindel überlastet"_cp);
  EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
  EXPECT_EQ(op.Boxes()[0].button2, "");
}

TEST_F(MotionTest, UnknownStatesAreNamedByNumber) {
  // 7 is outside the named states, so the text falls back to the general fault with the number
  // appended.
  cu.setMachineState(static_cast<MachineState>(7));
  drill.HandleInterruption();
  EXPECT_EQ(op.Boxes().at(0).text, "UNTERBRECHUNG|Allgemeiner Fehler|#  7|Was nun?");
}

TEST_F(MotionTest, WeiterRepeatsTheRestOfAStoppedTravel) {
  rp.keys.Press(4, keys::kEsc);
  op.boxAnswers = {true};
  bool ok = true;
  // ESC is pressed at the 4th byte of the travel. "Weiter" then finishes it to 30,20 with only one
  // box shown.
  drill.SetTargetXY(30, 20, true);
  drill.TravelXY(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(drill.positions().position, (StepXY{30, 20}));
  // Together, the bytes before the stop and after "Weiter" make up the travel exactly once.
  EXPECT_EQ(Count(rp.Bytes(), 0x4F), 20u);
  EXPECT_EQ(Count(rp.Bytes(), 0x4B), 10u);
}

TEST_F(MotionTest, AbbruchEndsATravelWithOkFalse) {
  // The operator is unscripted, so the box answers false ("Abbruch").
  rp.keys.Press(4, keys::kEsc);
  bool ok = true;
  drill.SetTargetXY(30, 0, true);
  drill.TravelXY(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(drill.positions().position, (StepXY{4, 0}));
  // 4 steps were sent before the stop, and the remaining 26 stay pending for a later move.
  EXPECT_EQ(drill.positions().pending, (StepXY{26, 0}));
}

TEST_F(MotionTest, JogXYMovesInMilWithCorrection) {
  rv.correctionX = 2.0;
  bool ok = true;
  drill.JogXY(10, -3, ok);
  EXPECT_TRUE(ok);
  // 10 mil times correctionX 2.0 gives 20 steps. Y has no correction set here and moves the 3
  // steps as given.
  EXPECT_EQ(drill.positions().position, (StepXY{20, -3}));
  EXPECT_EQ(rp.Bytes().front(), 0xD0);  // motion enable first
}

TEST_F(MotionTest, AStoppedPlungeBacksUpAndAsks) {
  route.PrepareMotion();
  bool ok = true;
  route.LowerToApproach(ok);
  rp.Mark();
  rp.keys.Press(30, keys::kEsc);
  op.boxAnswers = {true};  // Weiter: plunge again
  route.PlungeZ(ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(route.toolDown());
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Caution);
  EXPECT_EQ(op.Boxes()[0].text, "UNTERBRECHUNG|");
  const Bytes b = rp.Bytes();
  // 30 steps down before ESC, then the full plunge of 50 + 40 = 90 after "Weiter".
  EXPECT_EQ(Count(b, 0x50), 30u + 90u);
  // Backing up lifts exactly the 30 steps that had gone down, no more.
  EXPECT_EQ(Count(b, 0x30), 30u);

  route.RetractZ();
  EXPECT_FALSE(route.toolDown());
  rp.Mark();
  rp.keys.Press(10, keys::kEsc);
  // "Abbruch" after a stopped plunge fails the call and leaves the tool counted as up.
  op.boxAnswers = {false};  // Abbruch
  route.PlungeZ(ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(route.toolDown());
}

TEST_F(MotionTest, AStoppedDrillStrokeRetractsAndAsksToRepeat) {
  drill.PrepareMotion();
  bool ok = true;
  drill.LowerToApproach(ok);
  rp.Mark();
  rp.keys.Press(50, keys::kEsc);
  op.boxAnswers = {true, true};  // Weiter, then Ja: drill again
  double depth = 0;
  drill.DrillStroke(ok, depth);
  EXPECT_TRUE(ok);
  // The reported depth is the full 100 mil in millimetres, because the repeated stroke completed.
  EXPECT_DOUBLE_EQ(depth, 100 * 0.0254);
  ASSERT_EQ(op.Boxes().size(), 2u);
  EXPECT_EQ(op.Boxes()[1].text, "|Bohrung|wiederholen?");
  EXPECT_EQ(op.Boxes()[1].button1, "~J~a");
  const Bytes b = rp.Bytes();
  // 50 down and the whole stroke back up; the interruption lifts 700 and
  // lowers 700; then a full stroke.
  EXPECT_EQ(Count(b, 0x50), 50u + 700u + 140u);
  // The retract after the stop lifts the whole 140-step stroke, although only 50 steps had gone
  // down.
  EXPECT_EQ(Count(b, 0x30), 140u + 700u + 140u);
  // The drill ends back at the approach height.
  EXPECT_EQ(drill.zPosition(), 700);
}

TEST_F(MotionTest, StartToolSpindleWhileTheSpindleRunsIsAnError) {
  drill.setManualSpindleSpeed(35000);
  drill.ApplySpindleCommand(SpindleCommand::Start);
  JobTool tool;
  tool.values.spindle = 40000;
  bool ok = true;
  // A spindle already started by hand blocks a tool start. The call fails with a single "Abbruch"
  // box, and both the request and the protocol's speed stay 0.
  drill.StartToolSpindle(tool, ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].text, "Spindle Start Error");
  EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
  EXPECT_EQ(drill.spindleRequest(), 0);
  EXPECT_EQ(cu.spindleSpeed(), 0);
}

TEST_F(MotionTest, SpindleCommands) {
  drill.setManualSpindleSpeed(30000);
  drill.ApplySpindleCommand(SpindleCommand::Start);  // collet closed, spindle on
  EXPECT_EQ(rp.Bytes(), (Bytes{0x80, 0xE8, 0x90, 0x90}));
  rp.Mark();
  drill.ApplySpindleCommand(SpindleCommand::OpenCollet);  // stop and open the collet
  EXPECT_EQ(rp.Bytes(), (Bytes{0xC2, 0x80, 0xC0, 0xA0}));
  // Opening the collet also clears the manual speed, so a later CloseCollet does not restart the
  // spindle.
  EXPECT_EQ(drill.manualSpindleSpeed(), 0);
  rp.Mark();
  drill.ApplySpindleCommand(SpindleCommand::CloseCollet);  // nothing runs: only the collet closes
  EXPECT_EQ(rp.Bytes(), (Bytes{0x80}));
}

TEST_F(MotionTest, ASpindleStartStoppedByEscAsksAndRetries) {
  JobTool tool;
  tool.values.spindle = 30000;
  // ESC arrives at the 2nd byte of the spindle start. "Weiter" retries it, so the speed still
  // reaches 30000.
  rp.keys.Press(2, keys::kEsc);
  op.boxAnswers = {true};
  bool ok = true;
  drill.StartToolSpindle(tool, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(op.Boxes().at(0).text, "UNTERBRECHUNG|ESC-Taste gedrückt|Was nun?"_cp);
  EXPECT_EQ(cu.spindleSpeed(), 30000);
  EXPECT_EQ(drill.spindleRequest(), 30000);
}

TEST_F(MotionTest, PollInterruptBetweenWorkItems) {
  EXPECT_FALSE(drill.PollInterrupt());
  rp.keys.Press(0, keys::kEsc);
  op.boxAnswers = {false};
  // With an ESC waiting and "Abbruch" answered, PollInterrupt returns true after showing one box.
  EXPECT_TRUE(drill.PollInterrupt());
  EXPECT_EQ(op.Boxes().size(), 1u);
}

// A dead line during a move ends in the interruption dialog with the general
// fault, and Abbruch makes the travel fail instead of reporting success.
TEST_F(MotionTest, ADeadLineDuringATravelOpensTheInterruptionDialog) {
  // The line goes dead after 5 bytes. The one "Weiter" cannot help because the line stays dead, so
  // a second box follows and "Abbruch" ends the travel.
  rp.script.deadAfter = 5;
  op.boxAnswers = {true, false};  // Weiter once (the line stays dead), then Abbruch
  bool ok = true;
  drill.SetTargetXY(100, 0, true);
  drill.TravelXY(ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(op.Boxes().size(), 2u);
  EXPECT_EQ(op.Boxes()[0].text, "UNTERBRECHUNG|Allgemeiner Fehler|Was nun?");
  EXPECT_EQ(op.Notices().at(0).text, "Allgemeiner Fehler");
  // The position holds the 5 steps that went out before the line died.
  EXPECT_EQ(drill.positions().position, (StepXY{5, 0}));
}

// A lift that the line cuts short keeps the steps still to be lifted.
TEST_F(MotionTest, ALiftCutShortByADeadLineKeepsItsRest) {
  drill.setZPosition(700);
  rp.script.deadAfter = 300;
  drill.LiftZ();
  EXPECT_EQ(rp.Bytes().size(), 300u);
  // 300 of the 700 steps went out, so zPosition is 700 - 300 = 400 and the rest stays to be
  // lifted.
  EXPECT_EQ(drill.zPosition(), 400);
}

TEST(SplitZLift, EightyPercentFastTheRestSlow) {
  struct Case {
    std::int32_t steps, fast, slow;
  };
  // Both parts are negative and rounded separately. For 3 steps, -2.4 gives -2 and -0.6 gives -1.
  // For 1503 steps, -1202.4 gives -1202 and -300.6 gives -301. In both cases the parts still sum
  // to the total.
  const Case cases[] = {{0, 0, 0},          {1, -1, 0},          {2, -2, 0},         {3, -2, -1},
                        {1001, -801, -200}, {1500, -1200, -300}, {1503, -1202, -301}};
  for (const Case& c : cases) {
    const ZLiftParts parts = SplitZLift(c.steps);
    EXPECT_EQ(parts.fast, c.fast) << c.steps;
    EXPECT_EQ(parts.slow, c.slow) << c.steps;
  }
  // Each part is its own nearest whole number of steps, and they add up.
  for (std::int32_t steps = 0; steps <= 5000; ++steps) {
    const ZLiftParts parts = SplitZLift(steps);
    ASSERT_EQ(parts.fast, Nearest(-0.8 * steps)) << steps;
    ASSERT_EQ(parts.slow, Nearest(-0.2 * steps)) << steps;
  }
}

// A dialog that records what the motion layer asks, in order, and answers
// "Weiter" once.
class LoggingDialog final : public InterruptionDialog {
 public:
  std::vector<std::string> log;
  bool goOn = true;

  void ShowStopping(MachineState cause) override {
    log.push_back("stopping " + std::to_string(static_cast<int>(cause)));
  }
  void ShowResuming() override { log.push_back("resuming"); }
  void CloseNotice() override { log.push_back("close"); }
  bool AskGoOn(MachineState cause) override {
    log.push_back("ask " + std::to_string(static_cast<int>(cause)));
    // std::exchange returns the current goOn and stores false, so the first question gets "Weiter"
    // and every later one gets "Abbruch".
    return std::exchange(goOn, false);
  }
  void ReportStop(MachineState cause) override {
    log.push_back("report " + std::to_string(static_cast<int>(cause)));
  }
  bool AskPlungeAgain() override {
    log.push_back("plunge again?");
    return false;
  }
  bool AskRepeatHole() override {
    log.push_back("repeat hole?");
    return false;
  }
  void ReportSpindleRunning() override { log.push_back("spindle running"); }
  void HideMouse() override { log.push_back("hide mouse"); }
  void ShowMouse() override { log.push_back("show mouse"); }
};

// The motion layer decides when to ask and what follows; the dialog it is
// given only answers.
TEST_F(MotionTest, AnInjectedDialogAnswersTheInterruption) {
  LoggingDialog asked;
  Motion motion{cu, config, rv, asked, kDrillingProduct};
  motion.ResetMotion();
  motion.PrepareMotion();
  bool ok = true;
  motion.LowerToApproach(ok);
  // The key position counts from the start of the recording, so the bytes already sent are added
  // to land 50 bytes into the stroke.
  rp.keys.Press(rp.Bytes().size() + 50, keys::kEsc);
  double depth = 0;
  motion.DrillStroke(ok, depth);  // Weiter, then no repeat: the hole counts as drilled
  EXPECT_TRUE(ok);
  cu.setMachineState(MachineState::Overload);
  EXPECT_FALSE(motion.HandleInterruption());
  motion.setManualSpindleSpeed(30000);
  motion.ApplySpindleCommand(SpindleCommand::Start);
  JobTool tool;
  motion.StartToolSpindle(tool, ok);
  EXPECT_FALSE(ok);
  // The numbers are the MachineState values cast to int: 4 for the ESC stop in the stroke and 2
  // for the overload. "repeat hole?" answers false, so the stroke counts as drilled.
  EXPECT_EQ(asked.log,
            (std::vector<std::string>{"hide mouse", "show mouse", "stopping 4", "close", "ask 4",
                                      "resuming", "close", "repeat hole?", "stopping 2", "close",
                                      "report 2", "spindle running"}));
  // No box or notice reached op, so every question went to the injected dialog.
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_TRUE(op.Notices().empty());
}

TEST_F(MotionTest, ResetMotionCalibratesAndClears) {
  drill.SetTargetXY(5, 5, true);
  drill.ResetMotion();
  EXPECT_EQ(drill.positions().target, (StepXY{}));
  const Bytes b = rp.Bytes();
  ASSERT_EQ(b.size(), 501u);
  EXPECT_EQ(b.back(), 0xC0);  // motion enable off
  // ResetMotion sends 501 bytes, the last being motion enable off, and leaves the protocol's
  // timing offset at 1.
  EXPECT_EQ(cu.timingOffset(), 1);
}

}  // namespace
}  // namespace kant
