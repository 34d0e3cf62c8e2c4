#include "run/drill_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "run/run_steps.h"
#include "tests/run/run_rig.h"

namespace kant::test {
namespace {

// Three tools over 9 holes; X and Y in mil (= steps: unit 1 mil, scale 1).
const std::vector<RigHole> kThreeTools = {{1000, 1000, 1}, {1500, 1000, 1}, {2000, 1000, 1},
                                          {1000, 2000, 2}, {1500, 2000, 2}, {2000, 2000, 2},
                                          {1000, 3000, 3}, {1500, 3000, 3}, {2000, 3000, 3}};

using Place = std::pair<std::int32_t, std::int32_t>;

std::multiset<Place> DrilledPlaces(const ControlUnit& unit) {
  std::multiset<Place> places;
  for (const SimHole& h : unit.Holes()) places.insert({h.x, h.y});
  return places;
}

std::string Errors(const ControlUnit& unit) {
  std::string text;
  for (const SimError& e : unit.Errors()) text += ToText(e.kind) + "\n";
  return text;
}

TEST(DrillRun, AutomaticChangerDrillsEveryHoleWithItsToolAndEndsWithThePin) {
  RunRig rig(kDrillingProduct, {}, kThreeTools);
  ASSERT_TRUE(rig.opened);
  rig.Run(DrillRun);

  ASSERT_EQ(rig.unit.Holes().size(), kThreeTools.size()) << rig.Screen() << Errors(rig.unit);
  for (std::size_t k = 0; k < kThreeTools.size(); ++k) {
    const SimHole& h = rig.unit.Holes()[k];
    EXPECT_EQ(h.x, kThreeTools[k].x) << k;
    EXPECT_EQ(h.y, kThreeTools[k].y) << k;
    EXPECT_EQ(h.tool, kThreeTools[k].tool) << k;
    EXPECT_EQ(h.speed, 30000 + 2000 * kThreeTools[k].tool) << k;
    EXPECT_GT(h.depth, 0) << k;
  }
  EXPECT_TRUE(rig.unit.Errors().empty()) << Errors(rig.unit);
  // The tools are back in their places, the pin in the collet, the machine home.
  EXPECT_EQ(rig.unit.ColletTool(), 0);
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t);
  EXPECT_TRUE(rig.unit.AtHome());
  EXPECT_FALSE(rig.unit.SpindleOn());
  // Done counter, resume point, current tool.
  EXPECT_EQ(rig.job.doneCount, 9);
  EXPECT_EQ(rig.runtime.firstVector, 1);
  EXPECT_EQ(rig.memory.currentTool, 0);
  EXPECT_FALSE(rig.memory.keptTool);
  EXPECT_FALSE(rig.toolsChanged);
  // Nothing was asked; the status window opened first and closed last.
  EXPECT_TRUE(rig.answered.empty());
  ASSERT_FALSE(rig.display.calls.empty());
  EXPECT_EQ(rig.display.calls.front().what, RecordingDisplay::CallKind::Open);
  EXPECT_EQ(rig.display.calls.back().what, RecordingDisplay::CallKind::Close);
  // Every hole's depth went into its tool's path: 2.0 mm a hole.
  for (int t = 1; t <= 3; ++t) EXPECT_NEAR(rig.job.tools[t].path, 6.0, 0.05) << t;
}

TEST(DrillRun, ManualChangerAsksForEveryToolAndKeepsTheLastOne) {
  RunRig rig(kDrillingProduct, {}, kThreeTools);
  rig.Run(DrillRunManual);

  ASSERT_EQ(rig.unit.Holes().size(), kThreeTools.size()) << rig.Screen() << Errors(rig.unit);
  EXPECT_EQ(DrilledPlaces(rig.unit).size(), kThreeTools.size());
  // Each tool was changed by hand: taken out, the new one put in.
  EXPECT_EQ(rig.unit.Hands().size(), 3u);
  for (const SimHole& h : rig.unit.Holes()) EXPECT_EQ(h.tool, -1);
  EXPECT_TRUE(rig.unit.Errors().empty()) << Errors(rig.unit);
  const std::vector<std::string> perTool = {"entnehmen", "Werkzeugwechsel", "einschalten?"};
  std::vector<std::string> expected;
  for (int t = 0; t < 3; ++t) expected.insert(expected.end(), perTool.begin(), perTool.end());
  EXPECT_EQ(rig.answered, expected);
  EXPECT_EQ(rig.memory.currentTool, 3);
  EXPECT_TRUE(rig.memory.keptTool);
  EXPECT_EQ(rig.job.doneCount, 9);

  // The next run takes tool 3 as clamped: it asks only for the spindle.
  rig.answered.clear();
  rig.runtime.firstVector = 8;
  rig.Run(DrillRunManual);
  EXPECT_EQ(rig.answered, std::vector<std::string>{"einschalten?"});
  EXPECT_EQ(rig.unit.Holes().size(), 11u);
  EXPECT_EQ(rig.runtime.firstVector, 8);
}

TEST(DrillRun, NothingToDoWithoutHolesInTheRange) {
  RunRig rig(kDrillingProduct, {}, kThreeTools);
  rig.runtime.firstVector = 0;
  const std::size_t before = rig.unit.Bytes().size();
  rig.Run(DrillRun);
  EXPECT_EQ(rig.answered, std::vector<std::string>{"Nichts zu tun"});
  EXPECT_EQ(rig.unit.Bytes().size(), before);
  EXPECT_TRUE(rig.display.calls.empty());
  EXPECT_TRUE(rig.toolsChanged);
}

TEST(DrillRun, RepeatedAndClippedHolesAreNotDrilled) {
  // Hole 2 repeats hole 1; hole 3 (tool 2) lies beyond the clip window and
  // causes no tool change; hole 4 is tool 2's first drilled hole.
  RunRig rig(kDrillingProduct, {},
             {{1000, 1000, 1}, {1000, 1000, 1}, {20000, 1000, 2}, {1500, 1000, 2}});
  rig.Run(DrillRun);
  ASSERT_EQ(rig.unit.Holes().size(), 2u) << Errors(rig.unit);
  EXPECT_EQ(rig.unit.Holes()[1].tool, 2);
  const std::vector<std::string> texts = rig.display.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Doppelt ..."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Clipped ... "), texts.end());
  // The repeat counts as done, the clipped hole does not.
  EXPECT_EQ(rig.job.doneCount, 3);
}

// With the job outside the clip window (negative coordinates and no offset,
// as many PCB programs write them) the run drills nothing and says so,
// rather than ending on a main screen that reads as a finished job.
TEST(DrillRun, ARunThatDrilledNothingSaysSo) {
  for (const RunFunction& run : {RunFunction(DrillRun), RunFunction(DrillRunManual)}) {
    RunRig rig(kDrillingProduct, {}, {{-1000, -500, 1}, {-1500, -500, 1}});
    rig.Run(run);
    EXPECT_TRUE(rig.unit.Holes().empty());
    ASSERT_FALSE(rig.answered.empty());
    EXPECT_EQ(rig.answered.back(), "Nichts bearbeitet");
  }
}

// Holes of slot 0 (before the first tool, after T0, past the fourteenth
// tool) are never drilled with the pin: both runs leave them out without a
// tool change, drill the others with their tools and list them at the end.
TEST(DrillRun, HolesWithoutAToolAreLeftOutAndListedAtTheEnd) {
  const std::vector<RigHole> holes = {{700, 700, 0},   {1000, 1000, 1}, {1500, 1000, 1},
                                      {800, 800, 0},   {1000, 2000, 2}, {1500, 2000, 2},
                                      {1800, 1800, 0}, {2000, 2000, 2}};
  for (const bool manual : {false, true}) {
    RunRig rig(kDrillingProduct, {}, holes);
    std::vector<std::string> boxes;
    rig.backend.SetIdleHook([&rig, &boxes](tui::HeadlessBackend& b) {
      if (rig.Shows("Werkzeug, nicht")) boxes.push_back(rig.Screen());
      b.PushKey(keys::AltLetter('O'));
    });
    rig.Run(manual ? RunFunction(DrillRunManual) : RunFunction(DrillRun));

    std::vector<RigHole> drilled;
    for (const SimHole& h : rig.unit.Holes()) drilled.push_back({h.x, h.y, h.tool});
    std::vector<RigHole> expected;
    for (const RigHole& h : holes) {
      if (h.tool != 0) expected.push_back({h.x, h.y, manual ? -1 : h.tool});
    }
    ASSERT_EQ(drilled.size(), expected.size()) << manual << Errors(rig.unit);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(drilled[k].x, expected[k].x) << manual << " " << k;
      EXPECT_EQ(drilled[k].y, expected[k].y) << manual << " " << k;
      EXPECT_EQ(drilled[k].tool, expected[k].tool) << manual << " " << k;
    }
    EXPECT_TRUE(rig.unit.Errors().empty()) << manual << Errors(rig.unit);
    // One box at the end: "3 Bohrungen ohne Werkzeug, nicht gebohrt".
    ASSERT_EQ(boxes.size(), 1u) << manual;
    for (const char* row : {"3 Bohrungen ohne", "Werkzeug, nicht", "gebohrt"}) {
      EXPECT_NE(boxes[0].find(row), std::string::npos) << manual << "\n" << boxes[0];
    }
    EXPECT_EQ(rig.job.doneCount, 5) << manual;
    EXPECT_EQ(rig.runtime.firstVector, 1) << manual;
    // No tool change to the pin on the way: the tools went 1, 2 (by hand: two changes).
    if (manual) {
      EXPECT_EQ(rig.unit.Hands().size(), 2u);
    } else {
      EXPECT_EQ(rig.unit.ColletTool(), 0);
      for (int t = 1; t <= 2; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t);
    }
  }
}

// A range of nothing but holes without a tool: the run does not start and
// says why, rather than ending as if it had drilled.
TEST(DrillRun, ARangeOfHolesWithoutAToolOnlyDoesNotStart) {
  for (const bool manual : {false, true}) {
    RunRig rig(kDrillingProduct, {}, {{1000, 1000, 1}, {700, 700, 0}, {800, 800, 0}});
    rig.runtime.firstVector = 2;
    std::vector<std::string> boxes;
    rig.backend.SetIdleHook([&rig, &boxes](tui::HeadlessBackend& b) {
      boxes.push_back(rig.Screen());
      b.PushKey(keys::AltLetter('O'));
    });
    const std::size_t before = rig.unit.Bytes().size();
    rig.Run(manual ? RunFunction(DrillRunManual) : RunFunction(DrillRun));
    ASSERT_EQ(boxes.size(), 1u) << manual;
    for (const char* row : {"Nichts zu tun:", "2 Bohrungen ohne", "Werkzeug, nicht", "gebohrt"}) {
      EXPECT_NE(boxes[0].find(row), std::string::npos) << manual << "\n" << boxes[0];
    }
    EXPECT_EQ(rig.unit.Bytes().size(), before) << manual;
    EXPECT_TRUE(rig.display.calls.empty()) << manual;
    EXPECT_EQ(rig.runtime.firstVector, 2) << manual;
    EXPECT_EQ(rig.job.doneCount, 0) << manual;
  }
}

TEST(DrillRun, ToolsThatFailTheCheckAreReportedAtTheEnd) {
  SimSettings sim;
  sim.broken[1] = true;
  sim.broken[3] = true;
  RunRig rig(kDrillingProduct, sim, kThreeTools);
  rig.Run(DrillRun);
  EXPECT_EQ(rig.answered, std::vector<std::string>{"defekt"});
  // The broken tools are still put back.
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t);
}

// A display that presses ESC at the simulated keyboard once the run shows a
// chosen status, so the run stops at a known place.
class EscAt : public RecordingDisplay {
 public:
  EscAt(SimKeys& keys, std::function<bool(const RunStatus&)> when)
      : keys_(keys), when_(std::move(when)) {}
  void Update(const RunStatus& s) override {
    RecordingDisplay::Update(s);
    if (armed_ && when_(s)) {
      keys_.Press(keys::kEsc);
      armed_ = false;
    }
  }

 private:
  SimKeys& keys_;
  std::function<bool(const RunStatus&)> when_;
  bool armed_ = true;
};

// Runs run until it has drilled done holes, then stops it with ESC on its
// way to the next hole; the rig's operator gives it up.
void RunAbandonedAfter(RunRig& rig, const RunFunction& run, std::int32_t done) {
  EscAt stopper(rig.unit.Keys(),
                [done](const RunStatus& s) { return s.text == "Bohre ..." && s.done == done; });
  RunContext c = rig.ContextOn(stopper);
  run(c);
}

// Each hole drilled with its own tool, and none left out.
void ExpectEveryHoleWithItsTool(const RunRig& rig, const std::vector<RigHole>& holes,
                                const std::string& name) {
  std::map<Place, int> toolAt;
  for (const RigHole& h : holes) toolAt[{h.x, h.y}] = h.tool;
  std::set<Place> drilled;
  for (const SimHole& h : rig.unit.Holes()) {
    const int tool = toolAt[Place(h.x, h.y)];
    EXPECT_EQ(h.tool, tool) << name << " at " << h.x << "," << h.y;
    drilled.insert({h.x, h.y});
  }
  EXPECT_EQ(drilled.size(), holes.size()) << name;
}

// Places whose tool the operator may have left out: the changer checks the
// tool at the sensor once it has taken it, before its first hole. An intact
// tool is drilled with and its place needs no check any more; a missing or
// broken one goes back into its place, the pin into the collet, and the run
// stops before the tool's holes and is reported.
TEST(DrillRun, AToolFromAPlaceToCheckIsCheckedBeforeItsFirstHole) {
  struct Case {
    const char* name;
    bool broken;
  };
  for (const Case c : {Case{"intact", false}, Case{"broken", true}}) {
    SimSettings sim;
    sim.broken[2] = c.broken;
    RunRig rig(kDrillingProduct, sim, kThreeTools);
    rig.memory.placesToCheck = 0b110;  // places 1 and 2
    rig.Run(DrillRun);
    EXPECT_EQ(Errors(rig.unit), "") << c.name;
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t) << c.name;
    EXPECT_EQ(rig.unit.ColletTool(), 0) << c.name;
    EXPECT_EQ(rig.memory.currentTool, 0) << c.name;
    if (c.broken) {
      ASSERT_EQ(rig.unit.Holes().size(), 3u) << c.name;
      for (const SimHole& h : rig.unit.Holes()) EXPECT_EQ(h.tool, 1) << c.name;
      EXPECT_EQ(rig.answered, (std::vector<std::string>{"defekt", "abgebrochen"})) << c.name;
      EXPECT_EQ(rig.job.doneCount, 3) << c.name;
      EXPECT_EQ(rig.runtime.firstVector, 4) << c.name;  // tool 2's first hole
      EXPECT_EQ(rig.memory.placesToCheck, 0b100) << c.name;
    } else {
      ExpectEveryHoleWithItsTool(rig, kThreeTools, c.name);
      EXPECT_TRUE(rig.answered.empty()) << c.name;
      EXPECT_EQ(rig.memory.placesToCheck, 0) << c.name;
    }
  }
}

// A run given up with tool 2 in the collet, then a new job or tool table:
// the next run must not take the pin to be in the collet, or it would slide
// tool 2 into place 0 on top of the pin. Tool 2 goes back to its own place
// (checked at the sensor), either at once when the job is loaded or when the
// next run starts.
TEST(DrillRun, AToolKeptAfterAnAbandonGoesBackToItsOwnPlaceBeforeTheToolsChange) {
  for (const bool atLoad : {true, false}) {
    const std::string name = atLoad ? "put back at the load" : "put back by the next run";
    RunRig rig(kDrillingProduct, {}, kThreeTools);
    RunAbandonedAfter(rig, DrillRun, 4);
    ASSERT_EQ(rig.unit.Holes().size(), 4u) << name << Errors(rig.unit);
    ASSERT_EQ(rig.memory.currentTool, 2) << name;
    ASSERT_TRUE(rig.memory.keptTool) << name;
    ASSERT_EQ(rig.unit.ColletTool(), 2) << name;

    if (atLoad) {
      const std::size_t holesBefore = rig.unit.Holes().size();
      ReturnKeptTool(rig.context, true);
      EXPECT_EQ(rig.unit.ColletTool(), 0) << name;
      EXPECT_EQ(rig.unit.PlaceTool(2), 2) << name;
      EXPECT_TRUE(rig.unit.AtHome()) << name;
      EXPECT_EQ(rig.memory.currentTool, 0) << name;
      EXPECT_FALSE(rig.memory.keptTool) << name;
      EXPECT_EQ(rig.unit.Holes().size(), holesBefore) << name;
      const std::vector<std::string> texts = rig.display.Texts();
      EXPECT_NE(std::find(texts.begin(), texts.end(), "Werkzeugablage"), texts.end()) << name;
    }
    rig.toolsChanged = true;
    rig.Run(DrillRun);

    EXPECT_EQ(Errors(rig.unit), "") << name;
    ExpectEveryHoleWithItsTool(rig, kThreeTools, name);
    EXPECT_EQ(rig.unit.Holes().size(), kThreeTools.size()) << name;
    EXPECT_EQ(rig.unit.ColletTool(), 0) << name;
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t) << name;
    EXPECT_EQ(rig.memory.currentTool, 0) << name;
    EXPECT_FALSE(rig.toolsChanged) << name;
    // Nothing was asked after the abandon: the changer did it all.
    EXPECT_EQ(rig.answered, (std::vector<std::string>{"UNTERBRECHUNG", "abgebrochen"})) << name;
  }
}

// A tool that the operator put in by hand (manual tool changes) never goes
// into a magazine place, whose own tool may lie there: without the changer,
// and with it (the setting changed after a manual run), the operator takes
// it out by hand and puts the pin in.
TEST(DrillRun, AToolPutInByHandIsTakenOutByHand) {
  for (const bool changer : {false, true}) {
    const std::string name = changer ? "with the changer" : "without the changer";
    RunRig rig(kDrillingProduct, {}, kThreeTools);
    RunAbandonedAfter(rig, DrillRunManual, 4);
    ASSERT_EQ(rig.memory.currentTool, 2) << name;
    ASSERT_EQ(rig.unit.Hands().size(), 2u) << name;
    rig.answered.clear();

    ReturnKeptTool(rig.context, changer);
    EXPECT_EQ(rig.answered, std::vector<std::string>{"noch eingespannt"}) << name;
    EXPECT_EQ(rig.unit.Hands().size(), 3u) << name;  // the pin put in by hand
    EXPECT_EQ(Errors(rig.unit), "") << name;
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(rig.unit.PlaceTool(t), t) << name;
    EXPECT_EQ(rig.memory.currentTool, 0) << name;
    EXPECT_FALSE(rig.memory.keptTool) << name;
    EXPECT_FALSE(rig.memory.byHand) << name;
    EXPECT_FALSE(rig.colletOpen) << name;
  }
}

// The way back to the magazine stopped and given up with the tool still
// clamped: the operator is asked to take it out by hand, and the program
// takes the pin to be in the collet afterwards.
TEST(DrillRun, AKeptToolWhoseWayBackIsGivenUpIsTakenOutByHand) {
  RunRig rig(kDrillingProduct, {}, kThreeTools);
  RunAbandonedAfter(rig, DrillRun, 4);
  ASSERT_EQ(rig.memory.currentTool, 2);
  rig.answered.clear();
  EscAt stopper(rig.unit.Keys(), [](const RunStatus& s) { return s.text == "Werkzeugablage"; });
  RunContext c = rig.ContextOn(stopper);
  ReturnKeptTool(c, true);
  EXPECT_EQ(rig.answered, (std::vector<std::string>{"UNTERBRECHUNG", "noch eingespannt"}));
  EXPECT_EQ(rig.unit.ColletTool(), kSimHandTool);
  EXPECT_EQ(rig.unit.PlaceTool(2), kSimNoTool);  // tool 2 went out by hand
  EXPECT_EQ(Errors(rig.unit), "");
  EXPECT_EQ(rig.memory.currentTool, 0);
  EXPECT_FALSE(rig.memory.keptTool);
}

// With the pin in the collet there is nothing to put back: nothing moves.
TEST(DrillRun, WithThePinInTheColletNothingIsPutBack) {
  for (const bool changer : {false, true}) {
    RunRig rig(kDrillingProduct, {}, kThreeTools);
    const std::size_t before = rig.unit.Bytes().size();
    ReturnKeptTool(rig.context, changer);
    EXPECT_EQ(rig.unit.Bytes().size(), before);
    EXPECT_TRUE(rig.answered.empty());
    EXPECT_TRUE(rig.display.calls.empty());
  }
}

// Interrupted anywhere (ESC, spindle overload, a dead line) and abandoned,
// then started again until done: every hole is drilled, and none twice
// except the one whose stroke was stopped.
TEST(DrillRun, InterruptedAndResumedRunsDrillEveryHoleOnce) {
  std::vector<RigHole> holes;
  std::mt19937 random(20261213);
  for (int k = 0; k < 20; ++k) {
    holes.push_back({static_cast<std::int32_t>(500 + (k % 5) * 700),
                     static_cast<std::int32_t>(500 + (k / 5) * 600), 1 + k * 3 / 20});
  }
  // One complete run tells how many bytes a run sends.
  std::uint64_t runBytes = 0;
  {
    RunRig rig(kDrillingProduct, {}, holes);
    const std::uint64_t before = rig.unit.Bytes().size();
    rig.Run(DrillRun);
    ASSERT_EQ(rig.unit.Holes().size(), holes.size());
    runBytes = rig.unit.Bytes().size() - before;
  }
  const int trials = 100;
  for (int trial = 0; trial < trials; ++trial) {
    SimSettings sim;
    const std::uint64_t at = 2000 + random() % runBytes;
    switch (trial % 3) {
      case 0:
        sim.keys.push_back({at, keys::kEsc});
        break;
      case 1:
        sim.overloadAtByte = at;
        break;
      default:
        sim.deadAtByte = at;
        break;
    }
    RunRig rig(kDrillingProduct, sim, holes);
    // Start again after every abandoned run until each hole was drilled
    // once: the run's done count then adds up to the job.
    for (int runs = 0; runs < 6 && rig.job.doneCount < 20; ++runs) {
      rig.Run(DrillRun);
      rig.unit.ReviveLine();
    }
    EXPECT_EQ(rig.job.doneCount, 20) << "trial " << trial;
    // The program knows which tool the machine holds; its tool 0 stands for
    // the pin or for an empty collet (stopped between putting a tool back
    // and taking the next).
    if (rig.memory.currentTool != 0 || rig.unit.ColletTool() != kSimNoTool) {
      EXPECT_EQ(rig.unit.ColletTool(), rig.memory.currentTool) << "trial " << trial;
    }
    std::map<Place, int> count;
    for (const SimHole& h : rig.unit.Holes()) ++count[{h.x, h.y}];
    int twice = 0;
    for (const RigHole& h : holes) {
      const int n = count[{h.x, h.y}];
      EXPECT_GE(n, 1) << "trial " << trial << " byte " << at << " hole " << h.x << "," << h.y;
      EXPECT_LE(n, 2) << "trial " << trial << " byte " << at;
      twice += n == 2;
    }
    EXPECT_LE(twice, 1) << "trial " << trial << " byte " << at;
  }
}

}  // namespace
}  // namespace kant::test
