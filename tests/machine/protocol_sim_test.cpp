// The byte sequences of the protocol, checked against the simulated control
// unit's record, and what they do to the simulated machine.
#include <gtest/gtest.h>

#include <vector>

#include "tests/machine/sim_machine.h"

namespace kant {
namespace {

using test::SimMachine;
using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::uint8_t b, int n) { return Bytes(static_cast<std::size_t>(n), b); }

TEST(ProtocolOnTheSimulator, MoveXYExamples) {
  SimMachine m;
  ASSERT_TRUE(m.opened);
  m.protocol.SetMotionEnable(true);
  Bytes tenMinusThree = Repeat(0x43, 10);
  for (int i : {1, 4, 8}) tenMinusThree[static_cast<std::size_t>(i)] = 0x47;
  struct Case {
    std::int32_t dx, dy;
    Bytes bytes;
  };
  const std::vector<Case> cases = {{3, 3, Repeat(0x4F, 3)},
                                   {-5, 0, Repeat(0x09, 5)},
                                   {0, -2, Repeat(0x06, 2)},
                                   {10, -3, tenMinusThree}};
  for (const Case& c : cases) {
    m.Mark();
    const SimAxes before = m.unit.Position();
    std::int32_t dx = c.dx, dy = c.dy;
    bool ok = true;
    m.protocol.MoveXY(dx, dy, 3000, true, ok);
    EXPECT_EQ(m.Sent(), c.bytes) << c.dx << "," << c.dy;
    EXPECT_EQ(m.unit.Position().x - before.x, c.dx);
    EXPECT_EQ(m.unit.Position().y - before.y, c.dy);
  }
}

TEST(ProtocolOnTheSimulator, RampFeedProfileInTheByteTimes) {
  SimMachine m;
  // N = 10, E = 8: feeds D + C x 1, 2, 3, 4, 5, 4, 3, 2, 1, 0 with C 10, D 100.
  m.protocol.SetRampSettings(RampSettings{10, 100}, RampSettings{});
  m.Mark();
  std::int32_t dx = 10, dy = 0;
  bool ok = true;
  const Ticks start = m.clock.Now();
  m.protocol.MoveXY(dx, dy, 180, true, ok);
  const std::int32_t a = m.protocol.xyRamp().base;
  const auto& rec = m.unit.Bytes();
  ASSERT_EQ(rec.size() - m.mark, 10u);
  Ticks previous = start;
  const std::vector<std::int32_t> feeds = {110, 120, 130, 140, 150, 140, 130, 120, 110, 100};
  for (std::size_t i = 0; i < feeds.size(); ++i) {
    const Ticks period = rec[m.mark + i].time - previous;
    EXPECT_EQ(period, static_cast<Ticks>(a / feeds[i] + 1)) << "step " << i + 1;
    previous = rec[m.mark + i].time;
  }
}

TEST(ProtocolOnTheSimulator, EscWithAndWithoutStopOnSignal) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.unit.Keys().Press(keys::kEsc);
  std::int32_t dx = 20, dy = 0;
  bool ok = true;
  m.protocol.MoveXY(dx, dy, 3000, false, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dx, 0);

  m.Mark();
  m.unit.Keys().Press(keys::kEsc);
  dx = 20;
  m.protocol.MoveXY(dx, dy, 3000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dx, 19);  // stopped after the byte during which the key was seen
  EXPECT_EQ(m.Sent().size(), 1u);
  EXPECT_EQ(m.protocol.machineState(), MachineState::Escape);
}

// An ESC during a move that may not stop is kept for the next move that may:
// the operator's stop is never lost. Once the machine's work ends it is
// forgotten.
TEST(ProtocolOnTheSimulator, EscDuringAMoveThatCannotStopStopsTheNextOne) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.unit.Keys().Press(keys::kEsc);
  std::int32_t dz = 30;
  bool ok = true;
  m.protocol.MoveZ(dz, 600, false, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dz, 0);

  m.Mark();
  std::int32_t dx = 20, dy = 0;
  m.protocol.MoveXY(dx, dy, 3000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m.Sent().size(), 1u);
  EXPECT_EQ(m.protocol.machineState(), MachineState::Escape);

  // Held once, reported once.
  ok = true;
  dx = 20;
  m.protocol.MoveXY(dx, dy, 3000, true, ok);
  EXPECT_TRUE(ok);

  m.unit.Keys().Press(keys::kEsc);
  dz = -30;
  m.protocol.MoveZ(dz, 600, false, ok);
  m.motion.EndMotion();
  m.protocol.SetMotionEnable(true);
  dx = 20;
  m.protocol.MoveXY(dx, dy, 3000, true, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dx, 0);
}

TEST(ProtocolOnTheSimulator, PgDnDuringAZMoveNudgesTheNextXYMove) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.unit.Keys().Press(keys::kPgDn);
  std::int32_t dz = 10;
  bool ok = true;
  m.protocol.MoveZ(dz, 1000, true, ok);
  m.Mark();
  const SimAxes before = m.unit.Position();
  m.protocol.SetNudgeRoom({0, 100});
  std::int32_t dx = 40, dy = 0;
  m.protocol.MoveXY(dx, dy, 1000, true, ok);
  const std::int32_t nudged = m.protocol.TakeNudged();
  EXPECT_EQ(nudged, kNudgeStepsPerKey);
  EXPECT_EQ(m.unit.Position().z - before.z, nudged);  // four Z steps down, counted
  EXPECT_EQ(m.unit.Position().x - before.x, 40);
}

TEST(ProtocolOnTheSimulator, SpindleExamples) {
  SimMachine m;
  EXPECT_TRUE(m.protocol.SetSpindle(45000, 500));
  EXPECT_EQ(m.Sent(), (Bytes{0xE8, 0x90, 0x97}));
  EXPECT_EQ(m.unit.SpindleSpeed(), 44000);  // level 7
  m.Mark();
  EXPECT_TRUE(m.protocol.SetSpindle(0, 500));
  EXPECT_EQ(m.Sent(), (Bytes{0xC2, 0x80, 0xC0}));
  EXPECT_FALSE(m.unit.SpindleOn());
  m.Mark();
  EXPECT_TRUE(m.protocol.SetSpindle(0, 500));
  EXPECT_TRUE(m.Sent().empty());
  EXPECT_TRUE(m.protocol.SetSpindle(20000, 500));
  EXPECT_EQ(m.Sent(), (Bytes{0xE8, 0x90, 0x90}));
  EXPECT_EQ(m.unit.SpindleSpeed(), 30000);
}

TEST(ProtocolOnTheSimulator, OverloadStopsAMoveAsError) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.protocol.SetSignalMask(false);
  m.protocol.SetSpindle(30000, 500);
  m.unit.TriggerOverload();
  std::int32_t dx = 50, dy = 0;
  bool ok = true;
  m.protocol.MoveXY(dx, dy, 3000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m.protocol.machineState(), MachineState::Overload);
}

// The scheduler takes the processor away in the middle of a line: at the
// n-th key read (one per step) the clock jumps ahead.
class Pause : public KeySource {
 public:
  Pause(VirtualClock& clock, int atRead, Ticks ticks)
      : clock_(clock), atRead_(atRead), ticks_(ticks) {}
  KeyCode ReadKey() override {
    if (++reads_ == atRead_) clock_.Advance(ticks_);
    return keys::kNone;
  }

 private:
  VirtualClock& clock_;
  int atRead_;
  Ticks ticks_;
  int reads_ = 0;
};

// After a 55 ms pause the motors stand; full speed at once would stall them
// (the simulator's motors know their start feed). The line ramps up again
// from the start feed and not a step is lost, in X and Y as in Z.
TEST(ProtocolOnTheSimulator, APauseInALineRampsUpAgainAndLosesNoStep) {
  for (const bool z : {false, true}) {
    SimSettings s;
    s.start = SimAxes{2000, 1500, 1700};
    s.surfaceZ = s.limits.z;  // nothing to cut
    s.xyStartFeed = 800;
    s.zStartFeed = 600;
    SimMachine m(s);
    m.protocol.SetMotionEnable(true);
    Pause pause(m.clock, 1000, kTicksPerSecond * 55 / 1000);
    m.unit.Keys().SetInner(&pause);
    const SimAxes before = m.unit.Position();
    bool ok = true;
    std::int32_t dx = z ? 0 : 3000, dy = z ? 0 : 1000, dz = z ? -1500 : 0;
    if (z)
      m.protocol.MoveZ(dz, 3000, false, ok);
    else
      m.protocol.MoveXY(dx, dy, 5600, false, ok);
    m.unit.Keys().SetInner(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m.unit.Errors().empty()) << m.unit.Report();
    EXPECT_EQ(m.unit.LostSteps(), SimAxes{}) << z;
    EXPECT_EQ(m.unit.Position(), (z ? SimAxes{before.x, before.y, before.z - 1500}
                                    : SimAxes{before.x + 3000, before.y + 1000, before.z}));
  }
}

// The system takes the processor away for 100 ms during the calibration: the
// median of its measurements leaves the interrupted one out.
TEST(ProtocolOnTheSimulator, APauseDoesNotSpoilTheCalibration) {
  SimMachine m;
  ASSERT_EQ(m.protocol.timingOffset(), 1);
  Pause pause(m.clock, 50, kTicksPerSecond / 10);
  m.unit.Keys().SetInner(&pause);
  m.protocol.CalibrateStepTiming();
  m.unit.Keys().SetInner(nullptr);
  EXPECT_EQ(m.protocol.timingOffset(), 1);
}

TEST(ProtocolOnTheSimulator, ADeadLineStopsAMoveThatIgnoresSignals) {
  SimMachine m;
  m.protocol.SetMotionEnable(true);
  m.unit.KillLine();
  std::int32_t dx = 50, dy = 0;
  bool ok = true;
  m.protocol.MoveXY(dx, dy, 3000, false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dx, 50);
  EXPECT_EQ(m.protocol.machineState(), MachineState::LineFault);
}

}  // namespace
}  // namespace kant
