// The simulator's record read back from its report text, as kant-svg reads it.
#include "sim/sim_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"

namespace kant {
namespace {

constexpr std::uint8_t kMotionOn = 0xD0;
constexpr std::uint8_t kXPlus = 0x4B, kYPlus = 0x4E, kZDown = 0x50, kZUp = 0x30;
constexpr std::uint8_t kSpindleOn = 0x90, kSpindleOff = 0x80, kColletOpen = 0xA0;

// A hole, an L of two stretches, a tool change by hand and a plunge with the
// spindle stopped, read back from the report: the same records.
TEST(SimReport, ReadsBackWhatTheUnitRecorded) {
  SimSettings s;
  s.start = SimAxes{5000, 4000, 0};
  s.surfaceZ = 100;
  s.colletTool = 4;
  ControlUnit unit(s);
  VirtualClock clock;
  std::unique_ptr<SerialLine> line = unit.MakeLine(clock);
  line->Open(19200);
  const auto send = [&](std::uint8_t byte, int times) {
    std::uint8_t latched = 0;
    for (int k = 0; k < times; ++k) ASSERT_TRUE(line->Send(byte, latched));
  };
  send(kMotionOn, 1);
  send(kSpindleOn | 3, 1);
  send(kZDown, 130);
  send(kZUp, 130);
  send(kZDown, 110);
  send(kXPlus, 20);
  send(kYPlus, 10);
  send(kZUp, 110);
  send(kSpindleOff, 1);
  send(kColletOpen, 1);  // the operator takes the tool out ...
  send(kSpindleOff, 1);  // ... and puts another in
  send(kZDown, 101);     // below the surface with the spindle stopped
  ASSERT_EQ(unit.Holes().size(), 1u);
  ASSERT_EQ(unit.Stretches().size(), 2u);
  ASSERT_EQ(unit.Errors().size(), 1u);

  SimRecord r;
  unsigned bad = 99;
  ASSERT_TRUE(ParseSimReport(unit.Report(), r, bad));
  EXPECT_EQ(bad, 0u);
  EXPECT_EQ(r.bytes, unit.Bytes().size());
  EXPECT_EQ(r.position, unit.Position());
  EXPECT_EQ(r.collet, -1);
  EXPECT_EQ(r.spindle, 0);
  EXPECT_TRUE(r.enable);
  EXPECT_EQ(r.hands, 1u);
  ASSERT_EQ(r.holes.size(), 1u);
  const SimHole& h = unit.Holes()[0];
  EXPECT_EQ((std::vector<int>{r.holes[0].x, r.holes[0].y, r.holes[0].depth, r.holes[0].tool,
                              r.holes[0].speed}),
            (std::vector<int>{h.x, h.y, h.depth, h.tool, h.speed}));
  EXPECT_EQ(r.holes[0].time, h.time);
  ASSERT_EQ(r.stretches.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const SimStretch& a = r.stretches[k];
    const SimStretch& b = unit.Stretches()[k];
    EXPECT_EQ((std::vector<int>{a.x0, a.y0, a.x1, a.y1, a.depth, a.tool, a.speed}),
              (std::vector<int>{b.x0, b.y0, b.x1, b.y1, b.depth, b.tool, b.speed}));
  }
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].kind, SimError::Kind::kPlungeSpindleStopped);
  EXPECT_EQ(r.errors[0].at, unit.Errors()[0].at);
  EXPECT_EQ(r.errors[0].tool, -1);
  EXPECT_EQ(r.errors[0].time, unit.Errors()[0].time);
}

// A line the report never writes stops the reading at its number.
TEST(SimReport, NamesTheFirstLineItCannotRead) {
  const struct {
    const char* text;
    unsigned badLine;
  } cases[] = {
      {"bytes 12\r\n\nhole 1 2 depth 3 tool 1 speed 30000 at 9\n", 0},
      {"error motor stalled after a standstill at 1 2 3 tool 1 time 4\n"
       "error tool dropped outside the magazine at 1 2 3 tool -1 time 5\n",
       0},
      {"bytes 12\nhole 1 2 depth 3 tool 1 speed 30000\n", 2},
      {"hole 1 2 depth 3 tool 1 speed 30000 at 9 more\n", 1},
      {"stretch 1 2 to 3 depth 4 tool 1 speed 30000\n", 1},
      {"error melted the board at 1 2 3 tool 1 time 4\n", 1},
      {"error two tools in one place at 1 2 3 tool 1\n", 1},
      {"hand\nhands\n", 2},
      {"collet x\n", 1},
      {"spindle 44000\nenable 0\nenable 2\n", 3},
  };
  for (const auto& c : cases) {
    SimRecord r;
    unsigned bad = 99;
    EXPECT_EQ(ParseSimReport(c.text, r, bad), c.badLine == 0) << c.text;
    EXPECT_EQ(bad, c.badLine) << c.text;
  }
}

}  // namespace
}  // namespace kant
