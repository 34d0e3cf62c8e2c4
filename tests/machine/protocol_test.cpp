// The byte protocol to the control unit on a recording line and a virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "machine/control_protocol.h"
#include "machine/step_bytes.h"
#include "machine/step_ramp.h"
#include "tests/machine/recording_line.h"

namespace kant {
namespace {

using test::RecordingPort;
using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::uint8_t b, int n) { return Bytes(static_cast<std::size_t>(n), b); }

struct ProtocolTest : ::testing::Test {
  RecordingPort rp;
  ControlProtocol cu{rp.port};
  void SetUp() override { ASSERT_TRUE(rp.opened); }
};

struct XYCase {
  std::int32_t dx, dy;
  Bytes expected;
};

TEST_F(ProtocolTest, MoveXYSendsTheStepBytesOfTheTable) {
  Bytes tenMinusThree = Repeat(0x43, 10);
  for (int i : {1, 4, 8}) tenMinusThree[static_cast<std::size_t>(i)] = 0x47;  // steps 2, 5, 9
  const std::vector<XYCase> cases = {
      {3, 3, Repeat(0x4F, 3)},   {-5, 0, Repeat(0x09, 5)}, {0, -2, Repeat(0x06, 2)},
      {10, -3, tenMinusThree},   {4, 0, Repeat(0x4B, 4)},  {0, 4, Repeat(0x4E, 4)},
      {-2, -2, Repeat(0x05, 2)}, {-1, 1, Repeat(0x4D, 1)}, {2, -2, Repeat(0x47, 2)},
  };
  for (const XYCase& c : cases) {
    rp.Mark();
    std::int32_t dx = c.dx, dy = c.dy;
    bool ok = true;
    cu.MoveXY(dx, dy, 2000, true, ok);
    EXPECT_EQ(rp.Bytes(), c.expected) << c.dx << "," << c.dy;
    EXPECT_TRUE(ok);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
  }
}

TEST_F(ProtocolTest, StepBytesOfYAloneFollowTheSignOfX) {
  EXPECT_EQ(MakeXYStepBytes(-1, 5, false).main, 0x4C);
  EXPECT_EQ(MakeXYStepBytes(-1, -5, false).main, 0x04);
  EXPECT_EQ(MakeXYStepBytes(0, 5, false).main, 0x4E);
  EXPECT_EQ(MakeXYStepBytes(5, -1, true).main, 0x43);
  EXPECT_EQ(MakeXYStepBytes(-5, 0, true).main, 0x09);
}

TEST_F(ProtocolTest, ZeroMovesSendNothing) {
  std::int32_t dx = 0, dy = 0;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_TRUE(ok);
  std::int32_t dz = 0;
  bool zOk = false;
  cu.MoveZ(dz, 1000, true, zOk);
  EXPECT_FALSE(zOk);  // left as it was
  EXPECT_TRUE(rp.Bytes().empty());

  // Nothing moves when ok is false on entry.
  dx = 5;
  bool off = false;
  cu.MoveXY(dx, dy, 1000, true, off);
  EXPECT_EQ(dx, 5);
  EXPECT_TRUE(rp.Bytes().empty());
}

TEST_F(ProtocolTest, ZStepBytes) {
  std::int32_t dz = 3;
  bool ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  dz = -2;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_EQ(rp.Bytes(), (Bytes{0x50, 0x50, 0x50, 0x30, 0x30}));
  EXPECT_TRUE(ok);
}

TEST(StepRamp, ShortLinePeaksInItsMiddle) {
  RampRecord ramp = ComputeRamp(180, 0, RampSettings{10, 100});
  ASSERT_EQ(ramp.length, 8);
  const int n = 10;
  const std::int32_t m = DecelerationStart(n, ramp);
  std::vector<std::int32_t> feeds;
  for (int done = 1; done <= n; ++done) feeds.push_back(StepFeed(done, n, m, ramp));
  const std::vector<std::int32_t> expected = {110, 120, 130, 140, 150, 140, 130, 120, 110, 100};
  EXPECT_EQ(feeds, expected);
}

// A restart after step 12 of 30 (ramp length 8): the rest, 18 steps, ramps up
// from the start feed again and still ends at it.
TEST(StepRamp, ARestartRampsTheRestOfTheLineAgain) {
  const RampRecord ramp = ComputeRamp(180, 0, RampSettings{10, 100});
  LineRamp plan(30, ramp);
  std::vector<std::int32_t> feeds;
  for (int done = 1; done <= 30; ++done) {
    feeds.push_back(plan.Feed(done));
    if (done == 12) plan.RestartAfter(done);
  }
  const std::vector<std::int32_t> expected = {110, 120, 130, 140, 150, 160, 170, 180, 180, 180,
                                              180, 180, 110, 120, 130, 140, 150, 160, 170, 180,
                                              180, 180, 170, 160, 150, 140, 130, 120, 110, 100};
  EXPECT_EQ(feeds, expected);
  EXPECT_EQ(RestartInterval(ramp, false), 18181);
  EXPECT_EQ(RestartInterval(ramp, true), 25636);
}

TEST(StepRamp, RecordOfAFeed) {
  const RampRecord r = ComputeRamp(1500, 0, RampSettings{1, 1500});
  EXPECT_EQ(StepPeriod(1500, 0), 1212);
  EXPECT_EQ(r.base, 1500 * 1212);
  EXPECT_EQ(r.diagonal, 2563380);  // nearest(1818000 x 1.41)
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(StepPeriod(2000, 5000), 0);  // overhead beyond the period
  const RampRecord slow = ComputeRamp(500, 0, RampSettings{5, 1400});
  EXPECT_EQ(slow.startFeed, 500);  // never above the feed itself
  EXPECT_EQ(slow.length, 0);
}

TEST_F(ProtocolTest, TheRampTimesEveryStep) {
  cu.SetRampSettings(RampSettings{10, 100}, RampSettings{});
  const Ticks start = rp.clock.Now();
  std::int32_t dx = 10, dy = 0;
  bool ok = true;
  cu.MoveXY(dx, dy, 180, true, ok);
  const std::int32_t a = 180 * StepPeriod(180, 0);
  const std::vector<std::int32_t> feeds = {110, 120, 130, 140, 150, 140, 130, 120, 110, 100};
  Ticks previous = start;
  const auto& rec = rp.script.record;
  ASSERT_EQ(rec.size() - rp.script.linkBytes, feeds.size());
  for (std::size_t i = 0; i < feeds.size(); ++i) {
    const Ticks at = rec[rp.script.linkBytes + i].at;
    EXPECT_EQ(at - previous, static_cast<Ticks>(a / feeds[i] + 1)) << "step " << i + 1;
    previous = at;
  }
}

TEST_F(ProtocolTest, DiagonalStepsTakeLonger) {
  cu.SetRampSettings(RampSettings{1, 1000}, RampSettings{});
  std::int32_t dx = 2, dy = 1;  // nearest(0.5) = 1: the first step is diagonal
  bool ok = true;
  const Ticks start = rp.clock.Now();
  cu.MoveXY(dx, dy, 1000, true, ok);
  const auto& rec = rp.script.record;
  const std::size_t b = rp.script.linkBytes;
  const RampRecord& r = cu.xyRamp();
  EXPECT_EQ(rec[b].at - start, static_cast<Ticks>(r.diagonal / 1000 + 1));
  EXPECT_EQ(rec[b + 1].at - rec[b].at, static_cast<Ticks>(r.base / 1000 + 1));
  EXPECT_EQ(rec[b].byte, 0x4F);
  EXPECT_EQ(rec[b + 1].byte, 0x4B);
}

TEST_F(ProtocolTest, EscStopsAMoveOnlyWhenAsked) {
  rp.keys.Press(3, keys::kEsc);
  std::int32_t dx = 10, dy = 0;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dx, 7);
  EXPECT_EQ(cu.machineState(), MachineState::Escape);
  EXPECT_EQ(rp.Bytes().size(), 3u);

  rp.Mark();
  rp.keys.Press(3, keys::kEsc);
  dx = -10;
  ok = true;
  cu.MoveXY(dx, dy, 1000, false, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(rp.Bytes().size(), 10u);
}

TEST_F(ProtocolTest, StoppedDiagonalReturnsBothRests) {
  rp.keys.Press(4, keys::kEsc);
  std::int32_t dx = 10, dy = -3;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dx, 6);
  EXPECT_EQ(dy, -2);  // one Y step at step 2
}

TEST_F(ProtocolTest, SignalsCountOnlyThroughTheMask) {
  rp.script.status = [](std::size_t n) { return n == 1 ? modem::kRing : std::uint8_t{0}; };
  std::int32_t dz = 5;
  bool ok = true;
  cu.MoveZ(dz, 1000, true, ok);  // mask 00h after opening: nothing watched
  EXPECT_TRUE(ok);

  rp.Mark();
  cu.SetSignalMask(true);
  dz = 5;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dz, 3);
  EXPECT_EQ(cu.machineState(), MachineState::Home);

  rp.Mark();
  cu.SetSignalMask(false);  // overload line only
  dz = 5;
  ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_TRUE(ok);
}

TEST_F(ProtocolTest, OverloadStopsAMoveUnlessAToolIsChecked) {
  cu.SetSignalMask(false);
  rp.script.status = [](std::size_t n) { return n == 2 ? modem::kCarrier : std::uint8_t{0}; };
  std::int32_t dz = 6;
  bool ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dz, 3);
  EXPECT_EQ(cu.machineState(), MachineState::Overload);
  EXPECT_FALSE(cu.toolContact());

  rp.Mark();
  cu.SetOverloadIsError(false);
  dz = 6;
  ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dz, 0);
  EXPECT_TRUE(cu.toolContact());
  EXPECT_EQ(cu.machineState(), MachineState::None);

  // Every spindle command clears the contact flag.
  cu.SetSpindle(0, 500);
  EXPECT_FALSE(cu.toolContact());
}

TEST_F(ProtocolTest, ContactDropsAHomeSignalOfTheSameByte) {
  cu.SetSignalMask(true);
  cu.SetOverloadIsError(false);
  rp.script.status = [](std::size_t) {
    return static_cast<std::uint8_t>(modem::kRing | modem::kCarrier);
  };
  std::int32_t dz = 3;
  bool ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(cu.toolContact());
}

TEST_F(ProtocolTest, PgDnDuringAZMoveNudgesTheNextXYMove) {
  rp.keys.Press(1, keys::kPgDn);
  std::int32_t dz = -3;
  bool ok = true;
  cu.MoveZ(dz, 1000, true, ok);
  EXPECT_TRUE(ok);  // the key does not stop anything
  EXPECT_EQ(cu.nudgeRequest(), kNudgeStepsPerKey);
  EXPECT_EQ(rp.Bytes(), Repeat(0x30, 3));  // Z lines carry no nudge

  rp.Mark();
  cu.SetNudgeRoom({0, 10});
  std::int32_t dx = 6, dy = 0;
  cu.MoveXY(dx, dy, 1000, true, ok);
  // At 1000 mm/min every byte is slower than the Z start feed (1400).
  EXPECT_EQ(rp.Bytes(), (Bytes{0x5B, 0x5B, 0x5B, 0x5B, 0x4B, 0x4B}));
  EXPECT_EQ(cu.nudgeRequest(), 0);
  EXPECT_EQ(cu.TakeNudged(), 4);
}

TEST_F(ProtocolTest, EveryPgUpAsksForItsOwnSteps) {
  rp.keys.Press(0, keys::kPgUp);
  rp.keys.Press(6, keys::kPgUp);
  std::int32_t dx = 0, dy = -10;
  bool ok = true;
  cu.CheckSignals();  // the first key, read before the line
  cu.SetNudgeRoom({20, 0});
  cu.MoveXY(dx, dy, 1000, true, ok);
  const Bytes expected = {0x36, 0x36, 0x36, 0x36, 0x06, 0x06, 0x36, 0x36, 0x36, 0x36};
  EXPECT_EQ(rp.Bytes(), expected);
  EXPECT_EQ(cu.TakeNudged(), -8);
}

TEST_F(ProtocolTest, PgDnDuringASpindleWaitNudgesTheNextXYMove) {
  rp.keys.Press(2, keys::kPgDn);  // after the two start bytes
  EXPECT_TRUE(cu.SetSpindle(30000, 500));
  rp.Mark();
  cu.SetNudgeRoom({0, 10});
  std::int32_t dx = -5, dy = 0;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_EQ(rp.Bytes(), (Bytes{0x59, 0x59, 0x59, 0x59, 0x09}));
}

// The room the motion layer gives bounds the nudge; what the keys asked
// beyond it is dropped, and a line too short for the request leaves the
// rest to the next line.
struct RoomCase {
  const char* name;
  KeyCode key;
  int presses;
  NudgeRoom room;
  std::int32_t lineSteps;
  std::int32_t made;  // Z steps of the line, positive down
  std::int32_t requestAfter;
};

TEST_F(ProtocolTest, TheNudgeKeepsToItsRoom) {
  const std::vector<RoomCase> cases = {
      {"no room at all", keys::kPgDn, 1, {0, 0}, 10, 0, 0},
      {"down, no room down", keys::kPgDn, 1, {50, 0}, 10, 0, 0},
      {"up, no room up", keys::kPgUp, 1, {0, 50}, 10, 0, 0},
      {"down, two steps of room", keys::kPgDn, 3, {50, 2}, 20, 2, 0},
      {"up, three steps of room", keys::kPgUp, 1, {3, 50}, 20, -3, 0},
      {"room enough", keys::kPgDn, 2, {0, 50}, 20, 8, 0},
      {"a short line", keys::kPgDn, 1, {0, 50}, 2, 2, 2},
  };
  for (const RoomCase& c : cases) {
    RecordingPort port;
    ControlProtocol protocol(port.port);
    for (int i = 0; i < c.presses; ++i) port.keys.Press(0, c.key);
    for (int i = 0; i < c.presses; ++i) protocol.CheckSignals();
    protocol.SetNudgeRoom(c.room);
    std::int32_t dx = c.lineSteps, dy = 0;
    bool ok = true;
    protocol.MoveXY(dx, dy, 1000, true, ok);
    EXPECT_EQ(protocol.TakeNudged(), c.made) << c.name;
    EXPECT_EQ(protocol.nudgeRequest(), c.requestAfter) << c.name;
    std::int32_t zBytes = 0;
    for (std::uint8_t b : port.Bytes()) zBytes += (b & step_bits::kZStep) ? 1 : 0;
    EXPECT_EQ(zBytes, std::abs(c.made)) << c.name;
  }
}

// A fast XY line carries a Z step only in a byte that goes out one period
// of the Z start feed or more after the Z step before it, the last step of
// a Z line included.
TEST_F(ProtocolTest, NudgeStepsAreSpreadToTheZStartFeed) {
  cu.SetRampSettings(RampSettings{20, 800}, RampSettings{5, 300});
  std::int32_t dz = 5;
  bool ok = true;
  cu.MoveZ(dz, 300, true, ok);
  rp.keys.Press(5, keys::kPgDn);
  rp.keys.Press(5, keys::kPgDn);
  cu.SetNudgeRoom({0, 50});
  std::int32_t dx = 400, dy = 0;
  cu.MoveXY(dx, dy, 5600, true, ok);
  EXPECT_EQ(cu.TakeNudged(), 8);

  const Ticks period = static_cast<Ticks>(StepPeriod(300, 0));
  std::vector<Ticks> zTimes;
  for (std::size_t i = rp.script.linkBytes; i < rp.script.record.size(); ++i) {
    if (rp.script.record[i].byte & step_bits::kZStep) zTimes.push_back(rp.script.record[i].at);
  }
  ASSERT_EQ(zTimes.size(), 13u);  // the Z line's five and the nudge's eight
  for (std::size_t i = 5; i < zTimes.size(); ++i) {
    EXPECT_GE(zTimes[i] - zTimes[i - 1], period) << "Z step " << i;
  }
  // Spread, not bunched: the XY line's step period is a fraction of it.
  EXPECT_LT(static_cast<Ticks>(StepPeriod(5600, 0)) * 4, period);
}

TEST_F(ProtocolTest, SpindleStartFromStandstill) {
  const Ticks start = rp.clock.Now();
  EXPECT_TRUE(cu.SetSpindle(45000, 1000));
  EXPECT_EQ(rp.Bytes(), (Bytes{0xE8, 0x90, 0x97}));
  EXPECT_EQ(cu.spindleSpeed(), 45000);
  // 100 ms, eleven run-up passes of 300 ms, then eight passes of 200 ms, in
  // periods of 12 049 ticks.
  const Ticks periods = 10 + 11 * 30 + 8 * 20;
  EXPECT_EQ(rp.clock.Now() - start, periods * 12049);
}

TEST_F(ProtocolTest, SpindleBelowTheMinimumRunsAtLevelZero) {
  EXPECT_TRUE(cu.SetSpindle(20000, 500));
  EXPECT_EQ(rp.Bytes(), (Bytes{0xE8, 0x90, 0x90}));
  EXPECT_EQ(cu.spindleSpeed(), 30000);
}

TEST_F(ProtocolTest, SpindleChangeAndStop) {
  cu.SetSpindle(45000, 500);
  rp.Mark();
  EXPECT_TRUE(cu.SetSpindle(45000, 500));  // unchanged: nothing sent
  EXPECT_TRUE(cu.SetSpindle(60000, 500));
  EXPECT_EQ(rp.Bytes(), (Bytes{0x9F}));
  rp.Mark();
  const Ticks start = rp.clock.Now();
  EXPECT_TRUE(cu.SetSpindle(0, 1000));
  EXPECT_EQ(rp.Bytes(), (Bytes{0xC2, 0x80, 0xC0}));
  EXPECT_EQ(rp.clock.Now() - start, static_cast<Ticks>(100 + 1 + 1) * 12049);
  rp.Mark();
  EXPECT_TRUE(cu.SetSpindle(0, 1000));  // already stopped
  EXPECT_TRUE(rp.Bytes().empty());
}

TEST_F(ProtocolTest, EscDuringTheRunUpLeavesTheSpindleOn) {
  rp.keys.Press(2, keys::kEsc);
  EXPECT_FALSE(cu.SetSpindle(40000, 500));
  EXPECT_EQ(rp.Bytes(), (Bytes{0xE8, 0x90}));
  EXPECT_EQ(cu.spindleSpeed(), 30000);
  EXPECT_EQ(cu.machineState(), MachineState::Escape);
}

TEST_F(ProtocolTest, ColletAndMotionEnable) {
  cu.SetCollet(true);
  cu.SetMotionEnable(true);
  cu.SetCollet(false);
  cu.SetMotionEnable(false);
  EXPECT_EQ(rp.Bytes(), (Bytes{0xA0, 0xD0, 0x80, 0xC0}));
}

// A register byte sets the whole register, so a byte the line refused is
// offered again; the image changes only once the byte went out, and three
// refusals give up with the general fault.
TEST_F(ProtocolTest, RegisterBytesAreRepeatedAndTheImageFollowsOnlyWhatWentOut) {
  struct Case {
    std::vector<std::size_t> refused;
    bool sent;
  };
  for (const Case& c : {Case{{0, 1}, true}, Case{{0, 1, 2}, false}}) {
    RecordingPort line;
    ControlProtocol unit{line.port};
    line.script.refused = c.refused;
    EXPECT_EQ(unit.SetCollet(true), c.sent);
    EXPECT_EQ(unit.spindleImage(), c.sent ? 0xA0 : 0x80);
    EXPECT_EQ(unit.machineState(), c.sent ? MachineState::None : MachineState::LineFault);

    line.Mark();
    EXPECT_EQ(unit.SetMotionEnable(true), c.sent);
    EXPECT_EQ(unit.auxImage(), c.sent ? 0xD0 : 0xC0);
    EXPECT_EQ(line.Bytes(), c.sent ? Bytes{0xD0} : Bytes{});
  }
}

// Steps into a control unit whose motion enable did not arrive would be lost
// while counted as made: the next line sends the enable first.
TEST_F(ProtocolTest, AMotionEnableThatDidNotGoOutIsSentBeforeTheNextStep) {
  rp.script.refused = {0, 1, 2};
  EXPECT_FALSE(cu.SetMotionEnable(true));
  std::int32_t dx = 3, dy = 0;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(rp.Bytes(), (Bytes{0xD0, 0x4B, 0x4B, 0x4B}));

  // Wanted off: nothing is sent first.
  cu.SetMotionEnable(false);
  rp.script.refused.clear();
  rp.Mark();
  dx = 1;
  cu.MoveXY(dx, dy, 1000, true, ok);
  EXPECT_EQ(rp.Bytes(), (Bytes{0x4B}));
}

TEST_F(ProtocolTest, CalibrationMeasuresThePerStepOverhead) {
  cu.SetRampSettings(RampSettings{7, 900}, RampSettings{3, 800});
  cu.CalibrateStepTiming();
  EXPECT_EQ(rp.Bytes(), Repeat(0x30, 500));
  // The virtual clock has no overhead beyond the one tick that DelayTicks
  // adds to its count.
  EXPECT_EQ(cu.timingOffset(), 1);
  // The ramp settings are back, and the next moves recompute their records.
  EXPECT_EQ(cu.zRamp().feed, 0);
  std::int32_t dz = 1;
  bool ok = true;
  cu.MoveZ(dz, 1000, false, ok);
  EXPECT_EQ(cu.zRamp().increment, 3);
  EXPECT_EQ(cu.zRamp().startFeed, 800);
  EXPECT_EQ(cu.zRamp().base, 1000 * (1818 - 1));
}

// A line that stops taking bytes ends the move like a signal would, with the
// general-fault state, also when the move ignores signals.
TEST_F(ProtocolTest, ADeadLineStopsTheMove) {
  rp.script.deadAfter = 4;
  std::int32_t dx = 10, dy = 10;
  bool ok = true;
  cu.MoveXY(dx, dy, 1000, false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dx, 6);
  EXPECT_EQ(dy, 6);
  EXPECT_EQ(cu.machineState(), MachineState::LineFault);

  std::int32_t dz = 5;
  ok = true;
  cu.MoveZ(dz, 1000, false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dz, 5);
  EXPECT_FALSE(cu.SetSpindle(40000, 500));
  EXPECT_EQ(cu.machineState(), MachineState::LineFault);
}

}  // namespace
}  // namespace kant
