// The simulated control unit as the machine tests see it: steps, stops, HOME,
// the link answer, registers, the magazine and the sensor, faults and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"
#include "sim/sim_line.h"

namespace kant {
namespace {

constexpr std::uint8_t kMotionOn = 0xD0;
constexpr std::uint8_t kXPlus = 0x4B, kXMinus = 0x09, kYPlus = 0x4E, kYMinus = 0x06;
constexpr std::uint8_t kZDown = 0x50, kZUp = 0x30;
constexpr std::uint8_t kSpindleOn = 0x90, kSpindleOff = 0x80, kColletOpen = 0xA0;

// A unit on an open line with a virtual clock.
struct Rig {
  explicit Rig(SimSettings settings = {}) : unit(settings), line(unit.MakeLine(clock)) {
    line->Open(19200);
  }
  void Send(std::uint8_t byte, int times = 1) {
    for (int k = 0; k < times; ++k) {
      std::uint8_t latched = 0;
      ASSERT_TRUE(line->Send(byte, latched));
    }
  }
  std::uint8_t Status() {
    std::uint8_t status = 0;
    line->ReadStatus(status);
    return status;
  }
  VirtualClock clock;
  ControlUnit unit;
  std::unique_ptr<SerialLine> line;
};

SimSettings At(std::int32_t x, std::int32_t y, std::int32_t z) {
  SimSettings s;
  s.start = SimAxes{x, y, z};
  return s;
}

TEST(SimUnit, StepsMoveOnlyWithMotionEnable) {
  Rig rig(At(100, 100, 100));
  rig.Send(0x4F, 3);
  EXPECT_EQ(rig.unit.Position(), (SimAxes{100, 100, 100}));
  rig.Send(kMotionOn);
  const struct {
    std::uint8_t byte;
    SimAxes after;
  } steps[] = {{0x4F, {101, 101, 100}},          {0x47, {102, 100, 100}},   {0x4D, {101, 101, 100}},
               {0x05, {100, 100, 100}},          {kZDown, {100, 100, 101}}, {kZUp, {100, 100, 100}},
               {0x4F | kZDown, {101, 101, 101}}, {0x00, {101, 101, 101}}};
  for (const auto& s : steps) {
    rig.Send(s.byte);
    EXPECT_EQ(rig.unit.Position(), s.after) << std::hex << int(s.byte);
  }
  rig.Send(0xC0);  // motion enable off again
  rig.Send(kXPlus);
  EXPECT_EQ(rig.unit.Position().x, 101);
}

TEST(SimUnit, StepsAgainstAHardStopAreLost) {
  SimSettings s = At(2, 1, 1);
  s.limits = SimAxes{10, 10, 10};
  Rig rig(s);
  rig.Send(kMotionOn);
  rig.Send(kXMinus, 5);
  rig.Send(kYMinus, 3);
  rig.Send(kZUp, 4);
  EXPECT_EQ(rig.unit.Position(), (SimAxes{0, 0, 0}));
  EXPECT_EQ(rig.unit.LostSteps(), (SimAxes{3, 2, 3}));
  rig.Send(kYPlus, 15);
  rig.Send(kZDown, 12);
  EXPECT_EQ(rig.unit.Position(), (SimAxes{0, 10, 10}));
  EXPECT_EQ(rig.unit.LostSteps(), (SimAxes{3, 7, 5}));
}

TEST(SimUnit, BacklashIsTakenUpAfterAReversal) {
  SimSettings s = At(1000, 1000, 0);
  s.backlashX = 5;
  Rig rig(s);
  rig.Send(kMotionOn);
  const struct {
    std::uint8_t byte;
    int count;
    std::int32_t x;
  } moves[] = {{kXPlus, 105, 1100}, {kXPlus, 100, 1200}, {kXMinus, 105, 1100}, {kXMinus, 10, 1090}};
  for (const auto& m : moves) {
    rig.Send(m.byte, m.count);
    EXPECT_EQ(rig.unit.Position().x, m.x);
  }
  rig.Send(kYPlus, 3);  // no play in Y
  EXPECT_EQ(rig.unit.Position().y, 1003);
  EXPECT_EQ(rig.unit.LostSteps(), (SimAxes{}));
}

TEST(SimUnit, HomeSignalOnlyAtTheCorner) {
  Rig rig(At(1, 1, 0));
  rig.Send(kMotionOn);
  EXPECT_EQ(rig.Status() & modem::kRing, 0);
  rig.Send(kXMinus);
  EXPECT_EQ(rig.Status() & modem::kRing, 0);
  rig.Send(kYMinus);
  EXPECT_EQ(rig.Status() & modem::kRing, modem::kRing);
  rig.Send(kYMinus);  // lost against the stop, still home
  EXPECT_EQ(rig.Status() & modem::kRing, modem::kRing);
  rig.Send(kXPlus);
  EXPECT_EQ(rig.Status() & modem::kRing, 0);
}

TEST(SimUnit, CarrierAnswersTheLinkTestOnlyWithDtr) {
  Rig rig;
  rig.Send(0x00);
  rig.Send(0x10);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);  // DTR off
  rig.line->SetDtr(true);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
  rig.Send(0x00);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
  rig.Send(0x10);
  EXPECT_EQ(rig.Status() & modem::kCarrier, modem::kCarrier);
  rig.line->SetDtr(false);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
  rig.line->SetDtr(true);  // a new edge wants the bytes again
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
}

TEST(SimUnit, BytesTakeTenBitTimes) {
  Rig rig;
  rig.Send(0x00, 3);
  rig.clock.Advance(5000);
  rig.Send(0x00);
  const auto& bytes = rig.unit.Bytes();
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[1].time - bytes[0].time, 621u);  // 10 / 19200 s
  EXPECT_EQ(bytes[2].time - bytes[1].time, 621u);
  EXPECT_EQ(bytes[3].time, 1242u + 5000u);
  auto fast = rig.unit.MakeLine(rig.clock);
  fast->Open(38400);
  EXPECT_EQ(static_cast<SimLine&>(*fast).ByteTicks(), 311u);
}

TEST(SimUnit, RegistersGiveSpindleSpeedAndCollet) {
  Rig rig;
  EXPECT_EQ(rig.unit.SpindleSpeed(), 0);
  rig.Send(0xE8);
  EXPECT_EQ(rig.unit.AuxRegister(), 0xE8);
  EXPECT_FALSE(rig.unit.MotionEnable());
  rig.Send(kSpindleOn);
  EXPECT_EQ(rig.unit.SpindleSpeed(), 30000);
  rig.Send(kSpindleOn | 7);
  EXPECT_EQ(rig.unit.SpindleSpeed(), 44000);
  rig.Send(kMotionOn);
  // The report ends its summary with the spindle's speed and motion enable.
  EXPECT_NE(rig.unit.Report().find("\nspindle 44000\nenable 1\n"), std::string::npos);
  rig.Send(kSpindleOn | 15);
  EXPECT_EQ(rig.unit.SpindleSpeed(), 60000);
  rig.Send(kSpindleOff);
  EXPECT_EQ(rig.unit.SpindleSpeed(), 0);
  EXPECT_FALSE(rig.unit.ColletOpen());
  rig.Send(0xC0);
  EXPECT_NE(rig.unit.Report().find("\nspindle 0\nenable 0\n"), std::string::npos);
  rig.Send(kColletOpen);
  EXPECT_TRUE(rig.unit.ColletOpen());
}

// A machine standing at place 3, collet holding the test pin, place 3 empty.
SimSettings AtPlace(int place, std::int32_t z) {
  SimSettings s;
  const SimPlace& p = s.places[place];
  s.start = SimAxes{p.x, p.y, z};
  return s;
}

TEST(SimUnit, ToolIsPutDownAndTakenAtAPlace) {
  SimSettings s = AtPlace(0, 0);
  Rig rig(s);
  const std::int32_t depth = s.places[0].depth;
  ASSERT_EQ(rig.unit.ColletTool(), 0);
  ASSERT_EQ(rig.unit.PlaceTool(0), kSimNoTool);
  rig.Send(kMotionOn);
  rig.Send(kZDown, depth);
  rig.Send(kColletOpen);  // put the pin down
  EXPECT_EQ(rig.unit.ColletTool(), kSimNoTool);
  EXPECT_EQ(rig.unit.PlaceTool(0), 0);
  rig.Send(kZUp, depth);
  rig.Send(kSpindleOff);  // collet closes empty, away from the place depth
  EXPECT_EQ(rig.unit.PlaceTool(0), 0);
  EXPECT_EQ(rig.unit.ColletTool(), kSimNoTool);

  // Over to place 1, open, down, close: the tool is taken.
  const std::int32_t dx = s.places[1].x - s.places[0].x;
  rig.Send(kXPlus, dx);
  rig.Send(kColletOpen);
  rig.Send(kZDown, s.places[1].depth);
  rig.Send(kSpindleOff);
  EXPECT_EQ(rig.unit.ColletTool(), 1);
  EXPECT_EQ(rig.unit.PlaceTool(1), kSimNoTool);
  EXPECT_TRUE(rig.unit.Errors().empty());
  EXPECT_TRUE(rig.unit.Hands().empty());
}

// Open and closed away from the magazine (here: over place 2, but not down at
// its depth), the collet gets a tool of the nominal length by hand, every time.
TEST(SimUnit, ColletOpenedAndClosedAwayFromTheMagazineIsAChangeByHand) {
  SimSettings s = AtPlace(2, 0);
  s.surfaceZ = 100;
  s.colletTool = 4;
  s.toolLength[4] = 1450;
  Rig rig(s);
  rig.Send(kMotionOn);
  for (int change = 1; change <= 2; ++change) {
    rig.Send(kColletOpen);
    EXPECT_EQ(rig.unit.ColletTool(), kSimNoTool);
    rig.Send(kSpindleOff);
    EXPECT_EQ(rig.unit.ColletTool(), kSimHandTool);
    EXPECT_EQ(rig.unit.Hands().size(), static_cast<std::size_t>(change));
  }
  EXPECT_EQ(rig.unit.PlaceTool(2), 2);
  rig.Send(kSpindleOn);
  rig.Send(kZDown, 130);  // a nominal tool: 30 below the surface
  rig.Send(kZUp, 130);
  ASSERT_EQ(rig.unit.Holes().size(), 1u);
  EXPECT_EQ(rig.unit.Holes()[0].tool, -1);
  EXPECT_EQ(rig.unit.Holes()[0].depth, 30);
  EXPECT_TRUE(rig.unit.Errors().empty());
  const std::string report = rig.unit.Report();
  EXPECT_NE(report.find("collet -1\n"), std::string::npos);
  EXPECT_NE(report.find(" depth 30 tool -1 "), std::string::npos);
  EXPECT_NE(report.find("\nhand\nhand\n"), std::string::npos);
  EXPECT_EQ(report.find("error"), std::string::npos);
}

TEST(SimUnit, ToolDroppedFromATurningSpindleOrOntoAnotherIsAnError) {
  SimSettings s = AtPlace(2, 0);
  Rig rig(s);
  rig.Send(kMotionOn);
  rig.Send(kSpindleOn | kColletOpen);  // away from the magazine, the spindle on
  ASSERT_EQ(rig.unit.Errors().size(), 1u);
  EXPECT_EQ(rig.unit.Errors()[0].kind, SimError::Kind::kToolDroppedOutside);
  EXPECT_EQ(rig.unit.ColletTool(), kSimNoTool);
  rig.Send(kSpindleOff);  // nobody put a tool in
  EXPECT_EQ(rig.unit.ColletTool(), kSimNoTool);
  EXPECT_TRUE(rig.unit.Hands().empty());

  SimSettings t = AtPlace(2, s.places[2].depth);  // place 2 still holds tool 2
  Rig other(t);
  other.Send(kColletOpen);
  ASSERT_EQ(other.unit.Errors().size(), 1u);
  EXPECT_EQ(other.unit.Errors()[0].kind, SimError::Kind::kTwoToolsInPlace);
  EXPECT_EQ(other.unit.PlaceTool(2), 2);
}

struct SensorCase {
  int tool;
  bool broken;
  std::int32_t lowerBy;
  bool contact;
};

class SensorContact : public ::testing::TestWithParam<SensorCase> {};

TEST_P(SensorContact, ToolTouchingTheSensorRaisesCarrier) {
  const SensorCase& c = GetParam();
  SimSettings s;
  const SimPlace& sensor = s.places[kSimSensorRow];
  s.start = SimAxes{sensor.x, sensor.y, 0};
  s.colletTool = c.tool;
  s.broken[c.tool] = c.broken;
  Rig rig(s);
  rig.Send(kMotionOn);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
  rig.Send(kZDown, c.lowerBy);
  EXPECT_EQ((rig.Status() & modem::kCarrier) != 0, c.contact);
  rig.Send(kZUp, c.lowerBy);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SensorContact,
                         ::testing::Values(SensorCase{5, false, 500, true},
                                           SensorCase{5, true, 500, false},
                                           SensorCase{5, false, 400, false},
                                           SensorCase{0, false, 500, true}));

TEST(SimUnit, KeyArrivesWithTheNthByte) {
  SimSettings s;
  s.keys = {SimKeyPress{3, keys::kEsc}, SimKeyPress{3, keys::kPgDn}, SimKeyPress{5, keys::kPgUp}};
  Rig rig(s);
  rig.Send(0x00, 2);
  EXPECT_EQ(rig.unit.Keys().ReadKey(), keys::kNone);
  rig.Send(0x00);
  EXPECT_EQ(rig.unit.Keys().ReadKey(), keys::kEsc);
  EXPECT_EQ(rig.unit.Keys().ReadKey(), keys::kPgDn);
  EXPECT_EQ(rig.unit.Keys().ReadKey(), keys::kNone);
  rig.Send(0x00, 2);
  EXPECT_EQ(rig.unit.Keys().ReadKey(), keys::kPgUp);
}

TEST(SimUnit, OverloadNeedsTheSpindleAndEndsWithIt) {
  SimSettings s;
  s.overloadAtByte = 2;
  Rig rig(s);
  rig.Send(0x00, 2);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);  // spindle still off
  rig.Send(kSpindleOn);
  EXPECT_EQ(rig.Status() & modem::kCarrier, modem::kCarrier);
  rig.Send(kSpindleOff);
  EXPECT_EQ(rig.Status() & modem::kCarrier, 0);

  SimSettings t;
  t.overloadAtTick = 10000;
  Rig timed(t);
  timed.Send(kSpindleOn);
  EXPECT_EQ(timed.Status() & modem::kCarrier, 0);
  timed.clock.Advance(10000);
  EXPECT_EQ(timed.Status() & modem::kCarrier, modem::kCarrier);
}

TEST(SimUnit, RecordsHolesStretchesAndPlungesWithoutSpindle) {
  SimSettings s = At(5000, 4000, 0);
  s.surfaceZ = 100;
  s.colletTool = 4;
  Rig rig(s);
  rig.Send(kMotionOn);
  rig.Send(kSpindleOn | 3);
  rig.Send(kZDown, 130);  // 30 below the surface
  rig.Send(kZUp, 130);
  ASSERT_EQ(rig.unit.Holes().size(), 1u);
  const SimHole& hole = rig.unit.Holes()[0];
  EXPECT_EQ(hole.x, 5000);
  EXPECT_EQ(hole.y, 4000);
  EXPECT_EQ(hole.depth, 30);
  EXPECT_EQ(hole.tool, 4);
  EXPECT_EQ(hole.speed, 36000);
  EXPECT_TRUE(rig.unit.Errors().empty());

  // Mill an L below the surface: two stretches, no hole.
  rig.Send(kZDown, 110);
  rig.Send(kXPlus, 20);
  rig.Send(kYPlus, 10);
  rig.Send(kZUp, 110);
  EXPECT_EQ(rig.unit.Holes().size(), 1u);
  ASSERT_EQ(rig.unit.Stretches().size(), 2u);
  const SimStretch& a = rig.unit.Stretches()[0];
  EXPECT_EQ((std::vector<int>{a.x0, a.y0, a.x1, a.y1, a.depth, a.steps}),
            (std::vector<int>{5000, 4000, 5020, 4000, 10, 20}));
  const SimStretch& b = rig.unit.Stretches()[1];
  EXPECT_EQ((std::vector<int>{b.x0, b.y0, b.x1, b.y1}), (std::vector<int>{5020, 4000, 5020, 4010}));

  rig.Send(kSpindleOff);
  rig.Send(kZDown, 101);
  ASSERT_EQ(rig.unit.Errors().size(), 1u);
  EXPECT_EQ(rig.unit.Errors()[0].kind, SimError::Kind::kPlungeSpindleStopped);
}

TEST(SimUnit, SlopedLineIsOneStretchAndTheReportListsIt) {
  SimSettings s = At(100, 100, 0);
  s.surfaceZ = 10;
  Rig rig(s);
  rig.Send(kMotionOn);
  rig.Send(kSpindleOn);
  rig.Send(kZDown, 15);
  // (10, -3) as the stepping makes it: X alone, X and Y together.
  for (std::uint8_t b : {0x43, 0x47, 0x43, 0x43, 0x47, 0x43, 0x43, 0x47, 0x43, 0x43}) rig.Send(b);
  rig.Send(kZUp, 15);
  ASSERT_EQ(rig.unit.Stretches().size(), 1u);
  const SimStretch& m = rig.unit.Stretches()[0];
  EXPECT_EQ((std::vector<int>{m.x0, m.y0, m.x1, m.y1, m.depth, m.steps}),
            (std::vector<int>{100, 100, 110, 97, 5, 10}));
  EXPECT_NE(rig.unit.Report().find("stretch 100 100 to 110 97 depth 5 tool 0 speed 30000"),
            std::string::npos);
}

// A straight line of (dx, dy) steps as the stepping makes it: a step of the
// main axis in every byte, of the minor axis whenever its share has grown by
// a whole step.
void SendLine(Rig& rig, int dx, int dy) {
  const int main = std::max(std::abs(dx), std::abs(dy));
  const bool xMain = std::abs(dx) >= std::abs(dy);
  const int minor = xMain ? std::abs(dy) : std::abs(dx);
  for (int i = 1; i <= main; ++i) {
    const bool minorStep = (i * minor) / main != ((i - 1) * minor) / main;
    const bool stepX = xMain || minorStep, stepY = !xMain || minorStep;
    std::uint8_t b = 0;
    if (stepX) b |= dx > 0 ? 0x03 : 0x01;
    if (stepY) b |= dy > 0 ? 0x0C : 0x04;
    rig.Send(b);
  }
}

// A path of straight moves milled at one depth: one stretch per straight
// piece, also where two pieces bend within one octant (the chords of an
// arc); pieces that lie on one line within two steps stay one stretch. Each
// stretch keeps within two steps of the path, and the last one ends at its end.
TEST(SimUnit, ChordsOfAnArcAreStretchesOfTheirOwn) {
  std::vector<std::pair<int, int>> quarter;  // a quarter circle of radius 400 in 10-degree chords
  for (int k = 1; k <= 9; ++k) {
    const double a0 = (k - 1) * 3.14159265358979 / 18, a1 = k * 3.14159265358979 / 18;
    quarter.push_back({static_cast<int>(std::lround(400 * std::cos(a1))) -
                           static_cast<int>(std::lround(400 * std::cos(a0))),
                       static_cast<int>(std::lround(400 * std::sin(a1))) -
                           static_cast<int>(std::lround(400 * std::sin(a0)))});
  }
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> moves;
    std::size_t stretches;
  } cases[] = {
      {"a long shallow line", {{2000, 37}}, 1},
      {"a steep line", {{-500, 777}}, 1},
      {"two chords bent by 12 degrees", {{40, 10}, {40, 20}}, 2},
      {"two pieces nearly on one line", {{300, 0}, {300, 3}}, 1},
      {"a quarter circle", quarter, 9},
  };
  for (const auto& c : cases) {
    SimSettings s = At(5000, 5000, 0);
    s.surfaceZ = 10;
    Rig rig(s);
    rig.Send(kMotionOn);
    rig.Send(kSpindleOn);
    rig.Send(kZDown, 15);
    std::vector<std::pair<int, int>> corners{{5000, 5000}};
    for (const auto& [dx, dy] : c.moves) {
      SendLine(rig, dx, dy);
      corners.push_back({corners.back().first + dx, corners.back().second + dy});
    }
    rig.Send(kZUp, 15);
    const std::vector<SimStretch>& got = rig.unit.Stretches();
    ASSERT_EQ(got.size(), c.stretches) << c.what;
    EXPECT_EQ(got.front().x0, 5000) << c.what;
    EXPECT_EQ(got.back().x1, corners.back().first) << c.what;
    EXPECT_EQ(got.back().y1, corners.back().second) << c.what;
    // Every end of a stretch lies on the path, within two steps.
    for (const SimStretch& m : got) {
      double nearest = 1e9;
      for (std::size_t k = 1; k < corners.size(); ++k) {
        const double ax = corners[k - 1].first, ay = corners[k - 1].second;
        const double bx = corners[k].first - ax, by = corners[k].second - ay;
        const double t =
            std::clamp(((m.x1 - ax) * bx + (m.y1 - ay) * by) / (bx * bx + by * by), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(m.x1 - ax - t * bx, m.y1 - ay - t * by));
      }
      EXPECT_LE(nearest, 2.0) << c.what;
    }
  }
}

TEST(SimUnit, DeadLineRefusesBytes) {
  Rig rig;
  rig.unit.KillLine();
  std::uint8_t latched = 0;
  EXPECT_FALSE(rig.line->Send(0x00, latched));
  EXPECT_TRUE(rig.unit.Bytes().empty());
}

// A dropped byte fails once and never arrives; the line carries the next.
TEST(SimUnit, ADroppedByteFailsOnce) {
  Rig rig;
  rig.unit.DropByte(2);
  std::uint8_t latched = 0;
  EXPECT_TRUE(rig.line->Send(0x00, latched));
  EXPECT_FALSE(rig.line->Send(0x10, latched));
  EXPECT_TRUE(rig.line->Send(0x10, latched));
  EXPECT_EQ(rig.unit.ByteValues(), (std::vector<std::uint8_t>{0x00, 0x10}));
}

// A motor that stood still follows its first step; when the next comes more
// than 10 % faster than the start feed's period it stalls, and so do the
// steps after it at that rate, until one comes at about the start feed.
TEST(SimUnit, AMotorStallsWhenStepsComeFastAfterAStandstill) {
  SimSettings s = At(100, 100, 0);
  s.xyStartFeed = 200;  // a period of 9091 ticks
  struct Case {
    Ticks second;  // ticks between the first and the second step
    bool stalls;
  };
  for (const Case& c : {Case{621, true}, Case{8000, true}, Case{8300, false}}) {
    Rig rig(s);
    rig.Send(kMotionOn);
    rig.clock.Advance(20000);
    rig.Send(kXPlus);
    rig.clock.Advance(c.second);
    rig.Send(kXPlus, 5);  // back to back: 621 ticks apart
    EXPECT_EQ(rig.unit.Errors().size(), c.stalls ? 1u : 0u) << c.second;
    EXPECT_EQ(rig.unit.LostSteps().x, c.stalls ? 5 : 0) << c.second;
    EXPECT_EQ(rig.unit.Position().x, c.stalls ? 101 : 106) << c.second;
  }
  // After a pause the motor starts again; full speed at once stalls it again.
  Rig rig(s);
  rig.Send(kMotionOn);
  rig.Send(kXPlus, 3);
  rig.clock.Advance(60000);
  rig.Send(kXPlus, 3);
  EXPECT_EQ(rig.unit.Errors().size(), 2u);
  EXPECT_EQ(rig.unit.LostSteps().x, 4);
  EXPECT_NE(rig.unit.Report().find("error motor stalled after a standstill at 101 100 0"),
            std::string::npos);
}

TEST(SimSettings, ReadFromTheEnvironment) {
  const std::map<std::string, std::string> env = {
      {"KANT_SIM_START", "10,20,30"},    {"KANT_SIM_SURFACE", "900"},
      {"KANT_SIM_BROKEN", "3,7"},        {"KANT_SIM_KEYS", "100:ESC,200:PGDN"},
      {"KANT_SIM_OVERLOAD_MS", "250"},   {"KANT_SIM_TOOLS", "1400,1450"},
      {"KANT_SIM_DEAD_BYTE", "x"},       {"KANT_SIM_DROP_BYTE", "1234"},
      {"KANT_SIM_BYTE_DELAY_US", "1000"}};
  std::vector<std::string> problems;
  const SimSettings s = SimSettingsFromEnvironment(
      SimSettings{},
      [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      &problems);
  EXPECT_EQ(s.start, (SimAxes{10, 20, 30}));
  EXPECT_EQ(s.surfaceZ, 900);
  EXPECT_TRUE(s.broken[3] && s.broken[7] && !s.broken[1]);
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys[0].atByte, 100u);
  EXPECT_EQ(s.keys[0].key, keys::kEsc);
  EXPECT_EQ(s.keys[1].key, keys::kPgDn);
  EXPECT_EQ(s.overloadAtTick, std::optional<Ticks>(298295));
  EXPECT_EQ(s.toolLength[0], 1400);
  EXPECT_EQ(s.toolLength[1], 1450);
  EXPECT_EQ(s.toolLength[2], 1500);
  EXPECT_FALSE(s.deadAtByte.has_value());
  EXPECT_EQ(s.dropAtByte, std::optional<std::uint64_t>(1234));
  EXPECT_EQ(s.byteDelay, 1193u);  // 1 ms in ticks, rounded
  EXPECT_EQ(problems, std::vector<std::string>{"KANT_SIM_DEAD_BYTE"});
}

TEST(SimSettings, TheEstimatesMachineHasTheDemosSettingsButNoFaults) {
  const std::map<std::string, std::string> env = {
      {"KANT_SIM_START", "10,20,30"},    {"KANT_SIM_BROKEN", "3"},
      {"KANT_SIM_KEYS", "100:ESC"},      {"KANT_SIM_OVERLOAD_MS", "250"},
      {"KANT_SIM_OVERLOAD_BYTE", "500"}, {"KANT_SIM_DEAD_BYTE", "700"},
      {"KANT_SIM_DROP_BYTE", "1234"},    {"KANT_SIM_REPORT", "/tmp/report"},
      {"KANT_SIM_BYTE_DELAY_US", "1000"}};
  const SimSettings s = EstimateSimSettings(ConfigValues{}, [&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(s.start, (SimAxes{10, 20, 30}));
  EXPECT_TRUE(s.broken[3]);  // a broken tool is part of the machine, not of the moment
  EXPECT_TRUE(s.keys.empty());
  EXPECT_FALSE(s.overloadAtTick || s.overloadAtByte || s.deadAtByte || s.dropAtByte);
  // The estimate stands for a line of nominal speed.
  EXPECT_EQ(s.byteDelay, 0u);
  EXPECT_EQ(s.reportPath, "");
  EXPECT_FALSE(s.recordBytes);
}

TEST(SimSettings, PlacesFromAConfiguration) {
  ConfigValues config;
  config.params.korrekturX = 1.0;
  config.params.korrekturY = 2.0;
  config.params.korrekturZ = 1.1;
  config.machinePositions[3] = MachinePosition{25.4, 2.54, 10.0};
  const auto places = PlacesFromConfig(config);
  EXPECT_EQ(places[3].x, 1000);
  EXPECT_EQ(places[3].y, 200);
  EXPECT_EQ(places[3].depth, 433);  // 394 mils, lowered by nearest(394 x 1.1) steps

  config.params.hubLimit = 30.0;
  config.params.korrekturZ = 1.0;
  config.main.platte = 1.6;
  config.main.unterlage = 2.0;
  config.workAreaX = 495.0;
  config.workAreaY = 325.0;
  config.backlashX = 4;
  ControlUnit unit(At(30000, 30000, 10));
  unit.ApplyConfig(config);
  EXPECT_EQ(unit.Settings().surfaceZ, 1059);                // 26.9 mm
  EXPECT_EQ(unit.Settings().limits.x, 21850);               // 555 mm
  EXPECT_EQ(unit.Settings().limits.y, 25591);               // 325 mm, Y correction 2
  EXPECT_EQ(unit.Position(), (SimAxes{21850, 12795, 10}));  // clamped at power-on already
  EXPECT_EQ(unit.Settings().backlashX, 4);
}

}  // namespace
}  // namespace kant
