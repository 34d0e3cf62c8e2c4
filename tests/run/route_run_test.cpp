// The routing run on the simulated machine and the virtual clock, with its
// questions on the headless screen: what is milled where, at which depth and
// with which tool (the simulator's record of stretches), the tool changes,
// the done counter, the resume point and the bell. The split of the run range
// into tool blocks is checked on its own, without a machine.
#include "run/route_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "tests/machine/sim_machine.h"
#include "tests/support/recording_display.h"
#include "tests/ui/harness.h"

namespace kant {
namespace {

using vector_bits::kPenDown;

// One point of a test job, in file units of 1 mil (one step each).
struct Point {
  std::int32_t x, y;
  int tool;
  bool down;  // the move to this point cuts
};

// The working values of a job tool: depth in mm and passes.
struct ToolSpec {
  int slot;
  double depthMm;
  int passes;
};

// 1.524 mm is 60 mil: passes at 20, 40, 60 (three) or 30, 60 (two).
constexpr double kDepth60 = 1.524;

// Fills a job with the points and tools; each tool's firstIndex is the
// position of its first point.
void Fill(Job& job, const std::vector<Point>& points, const std::vector<ToolSpec>& tools) {
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Point& p = points[k];
    const auto bits = static_cast<std::uint8_t>(p.tool | (p.down ? kPenDown : 0));
    job.store.SetRecord(k + 1, Vector{p.x, p.y, bits});
    JobTool& slot = job.tools[static_cast<std::size_t>(p.tool)];
    if (slot.firstIndex == 0) slot.firstIndex = static_cast<std::uint16_t>(k + 1);
  }
  job.count = static_cast<std::uint16_t>(points.size());
  for (const ToolSpec& t : tools) {
    JobTool& slot = job.tools[static_cast<std::size_t>(t.slot)];
    slot.name = IntToText(t.slot);
    slot.values.depth = t.depthMm;
    slot.values.iterations = static_cast<std::uint8_t>(t.passes);
    slot.values.feedXY = 1000;
    slot.values.feedZ = 300;
    slot.values.spindle = 40000;
  }
}

// ---------------------------------------------------------------------------
// Tool blocks, without a machine.

TEST(ToolBlocks, SplitTheRunRangeAtTheToolsFirstPositions) {
  struct Case {
    const char* name;
    std::vector<int> tools;                         // tool of positions 1, 2, ...
    std::vector<std::pair<int, int>> firstIndexes;  // tool, firstIndex beyond the points'
    std::int32_t first, last;
    std::vector<ToolBlock> blocks;
  };
  const Case cases[] = {
      {"three tools", {1, 1, 1, 2, 2, 3, 3, 3}, {}, 1, 8, {{1, 1, 4}, {2, 4, 6}, {3, 6, 9}}},
      {"range inside the job",
       {1, 1, 1, 2, 2, 3, 3, 3},
       {},
       2,
       7,
       {{1, 2, 4}, {2, 4, 6}, {3, 6, 8}}},
      {"range ends before the next tool", {1, 1, 1, 2, 2}, {}, 1, 2, {{1, 1, 3}}},
      {"resumed in a block", {1, 1, 1, 2, 2}, {}, 2, 5, {{1, 2, 4}, {2, 4, 6}}},
      {"one point per block", {1, 2, 3}, {}, 1, 3, {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}}},
      {"points before the first pen", {0, 0, 1, 1}, {}, 1, 4, {{0, 1, 3}, {1, 3, 5}}},
      // Tool 14's block reaches the end of the range, whatever follows.
      {"tool 14 to the end", {13, 14, 14, 2, 2}, {}, 1, 5, {{13, 1, 2}, {14, 2, 6}}},
      // A slot without points of its own (placed past the job by a sort)
      // does not stretch tool 1's block over tool 3's points.
      {"slot without points", {1, 1, 3, 3}, {{2, 5}}, 1, 4, {{1, 1, 3}, {3, 3, 5}}},
      {"empty range", {1, 1}, {}, 2, 1, {}},
  };
  for (const Case& c : cases) {
    Job job;
    std::vector<Point> points;
    for (const int t : c.tools) points.push_back(Point{0, 0, t, true});
    Fill(job, points, {});
    for (const auto& [tool, index] : c.firstIndexes) {
      job.tools[static_cast<std::size_t>(tool)].firstIndex = static_cast<std::uint16_t>(index);
    }
    job.tools[0].firstIndex = 0;  // slot 0 is never selected
    EXPECT_EQ(ToolBlocks(job, c.first, c.last), c.blocks) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Runs on the simulated machine.

// A stretch of the simulator's record as one line: from, to, depth, tool.
std::string Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::int32_t depth, int tool) {
  return std::to_string(x0) + " " + std::to_string(y0) + " to " + std::to_string(x1) + " " +
         std::to_string(y1) + " depth " + std::to_string(depth) + " tool " + std::to_string(tool);
}

// The vectors a pass mills: (from, to, tool) by their points.
struct Cut {
  Point from, to;
};

// The stretches expected when each cut is milled in passes of the tool's
// depth of 60 (pass p of n at 60 * p / n), cut by cut within each pass, as
// the run works a block: all its vectors in pass 1, then in pass 2, ...
std::vector<std::string> Passes(const std::vector<Cut>& cuts, int passes, int tool) {
  std::vector<std::string> lines;
  for (int p = 1; p <= passes; ++p) {
    for (const Cut& c : cuts) {
      lines.push_back(Line(c.from.x, c.from.y, c.to.x, c.to.y, 60 * p / passes, tool));
    }
  }
  return lines;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct RouteRig {
  explicit RouteRig(SimSettings settings = {}) : m(settings, kRoutingProduct) {
    EXPECT_TRUE(m.opened);
    m.rv.zSurfaceMm = 3.0;  // deeper than every tool of the tests
  }

  void Load(const std::vector<Point>& points, const std::vector<ToolSpec>& tools) {
    Fill(job, points, tools);
    m.rv.firstVector = 1;
    m.rv.lastVector = job.count;
  }

  // Answers every question on the screen with its first button ("~O~k") and
  // notes which it was; gives up (a dialog is then cancelled) after many.
  void AnswerOk() {
    h.backend.SetIdleHook([this](tui::HeadlessBackend& b) {
      if (questions.size() > 50) return;
      std::string seen = "?";
      for (int row = 0; row < 25; ++row) {
        if (b.Find(row, "entnehmen") >= 0) seen = "out";
        if (b.Find(row, "Werkzeugwechsel") >= 0) seen = "change";
        if (b.Find(row, "einschalten?") >= 0) seen = "spindle";
      }
      questions.push_back(seen);
      b.PushKey(keys::AltLetter('O'));
    });
  }

  void Run(bool manual) {
    RunContext c{kRoutingProduct,
                 job,
                 main,
                 m.rv,
                 rows,
                 m.link,
                 h.ui,
                 display,
                 memory,
                 toolsChanged,
                 colletOpen,
                 [this] { bellAt.push_back(display.calls.size()); }};
    manual ? RouteRunManual(c) : RouteRun(c);
  }

  std::vector<std::string> Stretches() const {
    std::vector<std::string> lines;
    for (const SimStretch& s : m.unit.Stretches()) {
      lines.push_back(Line(s.x0, s.y0, s.x1, s.y1, s.depth, s.tool));
    }
    return lines;
  }

  test::SimMachine m;
  testing::UiHarness h{kRoutingProduct};
  Job job;
  MainValues main;
  ToolTable rows;
  RecordingDisplay display;
  RunMemory memory;
  bool toolsChanged = false;
  bool colletOpen = false;
  std::vector<std::size_t> bellAt;  // display calls made when the bell rang
  std::vector<std::string> questions;
};

bool Shown(const RecordingDisplay& d, const std::string& text) {
  for (const std::string& t : d.Texts()) {
    if (t == text) return true;
  }
  return false;
}

TEST(RouteRun, MillsWhatThePointsSayAtThePassDepths) {
  const Point a{500, 500, 1, false}, b{1500, 500, 1, true}, far{12000, 500, 1, true},
      c{1500, 1500, 1, true}, d{500, 1500, 1, true};
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::vector<ToolSpec> tools;
    std::vector<std::string> stretches;
  };
  const Case cases[] = {
      // A block of one point: each pass travels to the point before it and
      // mills one vector, at one, two and three thirds of the depth.
      {"one vector, three passes",
       {a, Point{2000, 1500, 2, true}},
       {{1, kDepth60, 1}, {2, kDepth60, 3}},
       Passes({{a, Point{2000, 1500, 2, true}}}, 3, 2)},
      // The point beyond the clip window is skipped; the vector from it to c
      // has no valid start and is travelled; c to d is milled again.
      {"pen down after a clipped point is travelled",
       {a, b, far, c, d},
       {{1, kDepth60, 1}},
       Passes({{a, b}, {c, d}}, 1, 1)},
      // The point before tool 2's block is clipped: its passes start at the
      // block's first point.
      {"block start after a clipped point",
       {a, far, Point{1500, 1500, 2, true}, Point{2500, 1600, 2, true}},
       {{1, kDepth60, 1}, {2, kDepth60, 2}},
       Passes({{Point{1500, 1500, 2, true}, Point{2500, 1600, 2, true}}}, 2, 2)},
  };
  for (const Case& k : cases) {
    RouteRig r;
    r.m.rv.clipXMil = 10000;
    r.Load(k.points, k.tools);
    r.Run(false);
    EXPECT_EQ(r.Stretches(), k.stretches) << k.name;
    EXPECT_TRUE(r.m.unit.Errors().empty()) << k.name;
    EXPECT_EQ(r.bellAt.size(), 1u) << k.name;
  }
}

TEST(RouteRun, PenDownAfterClippedPointShowsClippedThenTravel) {
  RouteRig r;
  r.m.rv.clipXMil = 10000;
  r.Load({{500, 500, 1, false},
          {1500, 500, 1, true},
          {12000, 500, 1, true},
          {1500, 1500, 1, true},
          {500, 1500, 1, true}},
         {{1, kDepth60, 1}});
  r.Run(false);
  std::vector<std::string> work;
  for (const RunStatus& s : r.display.Statuses()) {
    if (s.position >= 1 && s.position <= 5 &&
        (s.text == "Fahre..." || s.text == "Fräse..."_cp || s.text == "Clipped ... ")) {
      work.push_back(std::to_string(s.position) + " " + s.text);
    }
  }
  EXPECT_EQ(work, (std::vector<std::string>{"1 Fahre...", "2 Fräse..."_cp, "3 Clipped ... ",
                                            "4 Fahre...", "5 Fräse..."_cp}));
}

// A small job of three tools run to the end, with the automatic changer and
// with the manual one: every vector milled once per pass with its tool, the
// done counter over every block, the resume point, the bell after "Fertig".
TEST(RouteRun, SmallJobToTheEnd) {
  const std::vector<Point> points = {
      {500, 500, 1, false},  {1500, 600, 1, true}, {1600, 1600, 1, true},  // tool 1, one pass
      {3000, 500, 2, false}, {4000, 900, 2, true},                         // tool 2, two passes
      {5000, 2000, 3, true},                                               // tool 3, three passes
  };
  const std::vector<ToolSpec> tools = {{1, kDepth60, 1}, {2, kDepth60, 2}, {3, kDepth60, 3}};
  for (const bool manual : {false, true}) {
    const char* name = manual ? "manual" : "automatic";
    RouteRig r;
    r.AnswerOk();
    r.Load(points, tools);
    r.job.doneCount = 99990;
    r.Run(manual);

    const int t1 = manual ? -1 : 1, t2 = manual ? -1 : 2, t3 = manual ? -1 : 3;
    EXPECT_EQ(r.Stretches(), Join({Passes({{points[0], points[1]}, {points[1], points[2]}}, 1, t1),
                                   Passes({{points[3], points[4]}}, 2, t2),
                                   Passes({{points[4], points[5]}}, 3, t3)}))
        << name;
    EXPECT_TRUE(r.m.unit.Errors().empty()) << name;
    // Points worked times passes, over every block: 3 x 1 + 2 x 2 + 1 x 3.
    EXPECT_EQ(r.job.doneCount, (99990 + 10) % 99999) << name;
    EXPECT_EQ(r.m.rv.firstVector, 1) << name;
    ASSERT_EQ(r.bellAt.size(), 1u) << name;
    EXPECT_EQ(r.display.calls[r.bellAt[0] - 1].status.text, "Fertig ...") << name;
    EXPECT_TRUE(r.display.UpdatesWhileOpen()) << name;
    EXPECT_TRUE(r.m.op.BoxTexts().empty()) << name;
    // Tool 2's path: its one vector, twice, in mm.
    EXPECT_NEAR(r.job.tools[2].path, 2 * std::hypot(1000.0, 400.0) * 0.0254, 1e-9) << name;
    if (manual) {
      // Each tool by hand; the last one stays in the collet.
      EXPECT_EQ(r.m.unit.Hands().size(), 3u) << name;
      EXPECT_EQ(r.memory.currentTool, 3) << name;
      const std::vector<std::string> perTool = {"out", "change", "spindle"};
      EXPECT_EQ(r.questions, Join({perTool, perTool, perTool})) << name;
    } else {
      // The tools back in their places, the pin in the collet.
      EXPECT_EQ(r.m.unit.ColletTool(), 0) << name;
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(r.m.unit.PlaceTool(k), k) << name;
      EXPECT_EQ(r.memory.currentTool, 0) << name;
      EXPECT_TRUE(r.questions.empty()) << name;
      EXPECT_TRUE(r.m.unit.AtHome()) << name;
    }
  }
}

// The first block's tool already in the collet: no tool change, only the
// spindle starts; a spindle left running from the manual spindle dialog is
// an error that ends the run.
TEST(RouteRun, FirstToolAlreadyInTheCollet) {
  for (const bool running : {false, true}) {
    SimSettings sim;
    sim.colletTool = 1;
    RouteRig r(sim);
    r.memory.currentTool = 1;
    r.Load({{500, 500, 1, false}, {1500, 600, 1, true}}, {{1, kDepth60, 1}});
    if (running) {
      r.m.motion.setManualSpindleSpeed(40000);
      r.m.motion.ApplySpindleCommand(SpindleCommand::Start);
    }
    r.Run(false);
    const std::vector<std::string> boxes = r.m.op.BoxTexts();
    const std::vector<std::string> texts = r.display.Texts();
    // No tool went back before the first block.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Werkzeugwechsel");
    EXPECT_EQ(texts[1], "Spindel Start");
    if (running) {
      EXPECT_EQ(boxes, std::vector<std::string>{"Spindle Start Error"});
      EXPECT_TRUE(r.m.unit.Stretches().empty());
      EXPECT_TRUE(r.bellAt.empty());
      EXPECT_FALSE(Shown(r.display, "Fertig ..."));
      EXPECT_FALSE(r.m.unit.SpindleOn());
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(r.Stretches(), (std::vector<std::string>{Line(500, 500, 1500, 600, 60, 1)}));
      EXPECT_EQ(r.bellAt.size(), 1u);
    }
  }
}

// A display that presses ESC at the simulated keyboard when the run shows a
// chosen status, so the run is stopped at a known place.
class EscAt : public RecordingDisplay {
 public:
  EscAt(SimKeys& keys, std::string text, std::int32_t position, int pass)
      : keys_(keys), text_(std::move(text)), position_(position), pass_(pass) {}
  void Update(const RunStatus& s) override {
    RecordingDisplay::Update(s);
    if (armed_ && s.text == text_ && s.position == position_ && s.pass == pass_) {
      keys_.Press(keys::kEsc);
      armed_ = false;
    }
  }

 private:
  SimKeys& keys_;
  std::string text_;
  std::int32_t position_;
  int pass_;
  bool armed_ = true;
};

// Abandoned while milling the second pass of a block and started again: every
// vector of the block reaches its full depth, the ones before the stop too.
TEST(RouteRun, AbandonedInALaterPassResumesAtTheBlockStart) {
  const std::vector<Point> points = {
      {500, 500, 1, false}, {1500, 600, 1, true}, {1600, 1600, 1, true}, {600, 1500, 1, true}};
  RouteRig r;
  r.Load(points, {{1, kDepth60, 3}});
  EscAt stopper(r.m.unit.Keys(), "Fräse..."_cp, 3, 2);
  {
    RunContext c{kRoutingProduct, r.job,   r.main,   r.m.rv,         r.rows,       r.m.link,
                 r.h.ui,          stopper, r.memory, r.toolsChanged, r.colletOpen, [] {}};
    RouteRun(c);
  }
  EXPECT_EQ(r.m.op.BoxTexts().size(), 1u);  // "Was nun?", answered "~A~bbruch"
  EXPECT_EQ(r.m.rv.firstVector, 1);
  EXPECT_FALSE(Shown(stopper, "Fertig ..."));

  r.Run(false);
  EXPECT_EQ(r.bellAt.size(), 1u);
  const std::vector<std::string> milled = r.Stretches();
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Point& from = points[k - 1];
    const Point& to = points[k];
    const std::string full = Line(from.x, from.y, to.x, to.y, 60, 1);
    EXPECT_NE(std::find(milled.begin(), milled.end(), full), milled.end()) << full;
  }
  EXPECT_TRUE(r.m.unit.Errors().empty());
}

// A run given up with tool 2 in the collet, then a new job or tool table
// (toolsChanged): the next run puts tool 2 back into its own place before it
// takes the pin to be in the collet, rather than sliding tool 2 into place 0
// on top of the pin.
TEST(RouteRun, AToolLeftAfterAnAbandonGoesBackToItsOwnPlaceBeforeTheToolsChange) {
  const std::vector<Point> points = {
      {500, 500, 1, false}, {1500, 600, 1, true}, {3000, 500, 2, false}, {4000, 900, 2, true}};
  RouteRig r;
  r.Load(points, {{1, kDepth60, 1}, {2, kDepth60, 1}});
  EscAt stopper(r.m.unit.Keys(), "Fräse..."_cp, 4, 1);
  {
    RunContext c{kRoutingProduct, r.job,   r.main,   r.m.rv,         r.rows,       r.m.link,
                 r.h.ui,          stopper, r.memory, r.toolsChanged, r.colletOpen, [] {}};
    RouteRun(c);
  }
  ASSERT_EQ(r.memory.currentTool, 2);
  ASSERT_EQ(r.m.unit.ColletTool(), 2);

  r.toolsChanged = true;
  r.m.rv.firstVector = 1;  // a new job starts at its first point
  r.Run(false);
  std::string errors;
  for (const SimError& e : r.m.unit.Errors()) errors += ToText(e.kind) + "\n";
  EXPECT_EQ(errors, "");
  EXPECT_EQ(r.bellAt.size(), 1u);
  EXPECT_EQ(r.m.unit.ColletTool(), 0);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(r.m.unit.PlaceTool(k), k);
  EXPECT_EQ(r.memory.currentTool, 0);
  EXPECT_FALSE(r.toolsChanged);
  const std::vector<std::string> milled = r.Stretches();
  EXPECT_NE(std::find(milled.begin(), milled.end(), Line(500, 500, 1500, 600, 60, 1)),
            milled.end());
  EXPECT_NE(std::find(milled.begin(), milled.end(), Line(3000, 500, 4000, 900, 60, 2)),
            milled.end());
  for (const SimStretch& s : r.m.unit.Stretches()) EXPECT_EQ(s.tool, s.x0 < 2000 ? 1 : 2);
}

// "~S~tart" with nothing in the run range: the operator is told, nothing moves.
TEST(RouteRun, EmptyRunRangeDoesNothing) {
  for (const bool manual : {false, true}) {
    RouteRig r;
    r.Load({{500, 500, 1, false}, {1500, 600, 1, true}}, {{1, kDepth60, 1}});
    r.m.rv.firstVector = 2;
    r.m.rv.lastVector = 1;
    r.m.Mark();
    r.Run(manual);
    EXPECT_TRUE(r.m.Sent().empty());
    EXPECT_TRUE(r.display.calls.empty());
    EXPECT_TRUE(r.bellAt.empty());
    EXPECT_EQ(r.m.rv.firstVector, 2);
  }
}

// Cutting points of slot 0 have no tool: the block they form is left out
// (no tool change to the pin, no spindle start, no "Spindel einschalten?"),
// the next block is milled with its tool, and a box at the end counts them.
TEST(RouteRun, CutsWithoutAToolAreLeftOutAndListedAtTheEnd) {
  const std::vector<Point> points = {{200, 200, 0, false}, {400, 200, 0, true},
                                     {400, 400, 0, true},  {500, 500, 1, false},
                                     {1500, 500, 1, true}, {1500, 1500, 1, true}};
  for (const bool manual : {false, true}) {
    const char* name = manual ? "manual" : "automatic";
    RouteRig r;
    std::vector<std::string> asked;
    r.h.backend.SetIdleHook([&asked](tui::HeadlessBackend& b) {
      std::string seen = "?";
      for (int row = 0; row < 25; ++row) {
        if (b.Find(row, "entnehmen") >= 0) seen = "out";
        if (b.Find(row, "Werkzeugwechsel") >= 0) seen = "change";
        if (b.Find(row, "einschalten?") >= 0) seen = "spindle";
        if (b.Find(row, "2 Vektoren ohne") >= 0 && b.Find(row + 1, "Werkzeug, nicht") >= 0 &&
            b.Find(row + 2, "gefräst"_cp) >= 0) {
          seen = "2 without tool";
        }
      }
      asked.push_back(seen);
      b.PushKey(keys::AltLetter('O'));
    });
    r.Load(points, {{1, kDepth60, 1}});
    r.Run(manual);

    const int t1 = manual ? -1 : 1;
    EXPECT_EQ(r.Stretches(), Passes({{points[3], points[4]}, {points[4], points[5]}}, 1, t1))
        << name;
    EXPECT_TRUE(r.m.unit.Errors().empty()) << name;
    for (const RunStatus& st : r.display.Statuses()) {
      EXPECT_FALSE(st.text == "Spindel Start" && st.tool == 0) << name << ": spindle with the pin";
      EXPECT_FALSE(st.position >= 1 && st.position <= 3 && st.text != "Werkzeugablage")
          << name << ": " << st.text << " at " << st.position;
    }
    const std::vector<std::string> expected =
        manual ? std::vector<std::string>{"out", "change", "spindle", "2 without tool"}
               : std::vector<std::string>{"2 without tool"};
    EXPECT_EQ(asked, expected) << name;
    EXPECT_EQ(r.m.rv.firstVector, 1) << name;
    EXPECT_EQ(r.bellAt.size(), 1u) << name;
  }
}

// A range of points without a tool only: the run does not start.
TEST(RouteRun, ARangeWithoutAToolDoesNotStart) {
  for (const bool manual : {false, true}) {
    RouteRig r;
    std::vector<std::string> asked;
    r.h.backend.SetIdleHook([&asked](tui::HeadlessBackend& b) {
      for (int row = 0; row < 24; ++row) {
        if (b.Find(row, "Nichts zu tun:") >= 0 && b.Find(row + 1, "1 Vektor ohne") >= 0) {
          asked.push_back("nothing to do");
        }
      }
      b.PushKey(keys::AltLetter('O'));
    });
    r.Load({{200, 200, 0, false}, {400, 200, 0, true}, {500, 500, 1, false}, {900, 500, 1, true}},
           {{1, kDepth60, 1}});
    r.m.rv.lastVector = 2;
    r.m.Mark();
    r.Run(manual);
    EXPECT_EQ(asked, std::vector<std::string>{"nothing to do"});
    EXPECT_TRUE(r.m.Sent().empty());
    EXPECT_TRUE(r.display.calls.empty());
    EXPECT_TRUE(r.bellAt.empty());
  }
}

}  // namespace
}  // namespace kant
