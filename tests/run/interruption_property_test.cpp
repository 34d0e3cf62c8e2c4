// The runs of both programs, with the automatic and the manual tool change,
// interrupted at a random byte of the run (ESC, a spindle overload, a dead
// line, one lost byte) and answered with "Weiter" or with "Abbruch" and a
// resumed run. After every trial the simulator's record must show the job
// worked as a complete run works it: every hole and every vector at its
// place, at full depth, with its tool, none twice except the one that was
// interrupted, and no error; after every abandoned run the program's idea
// of the collet must be the machine's.
//
// The trials are drawn from a fixed seed; a failure names the run, the trial,
// the fault, its byte and the run's step at that byte. KANT_PROPERTY_TRIAL=n
// runs trial n of each run alone. Every fifth trial the operator also
// presses PgUp or PgDn at random bytes: the work may then lie deeper or
// shallower by the nudge, and everything else must hold as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run/drill_run.h"
#include "run/route_run.h"
#include "tests/run/run_rig.h"

namespace kant::test {
namespace {

using vector_bits::kPenDown;

constexpr std::uint32_t kSeed = 20261214;
constexpr int kTrials = 1000;

// A point of a test job in mil (one step each): a hole, or for routing the
// end of a travel or, pen down, of a milling vector from the point before.
struct JobPoint {
  std::int32_t x, y;
  int tool;
  bool down;
};

// Fourteen holes over three tools; the fourth repeats the third ("Doppelt"),
// the seventh lies beyond the clip window (10000 mil).
const std::vector<JobPoint> kHoles = {
    {600, 600, 1, false},   {1400, 600, 1, false},  {2200, 700, 1, false},   {2200, 700, 1, false},
    {3000, 600, 1, false},  {600, 1500, 2, false},  {12000, 1500, 2, false}, {1400, 1500, 2, false},
    {2200, 1600, 2, false}, {3000, 1500, 2, false}, {600, 2400, 3, false},   {1400, 2400, 3, false},
    {2200, 2500, 3, false}, {3000, 2400, 3, false}, {3800, 2500, 3, false}};

// Ten vectors over three tools of one, two and three passes; tool 3's block
// starts with a vector from tool 2's last point.
const std::vector<JobPoint> kPaths = {
    {500, 500, 1, false},   {1500, 500, 1, true},  {1500, 1300, 1, true}, {600, 1400, 1, true},
    {700, 2000, 1, true},   {2500, 600, 2, false}, {3500, 900, 2, true},  {3600, 1800, 2, true},
    {2600, 1700, 2, false}, {2600, 2500, 2, true}, {4500, 500, 3, true},  {5500, 1500, 3, true},
    {4500, 2200, 3, true}};

constexpr double kRouteDepthMm = 1.524;  // 60 mil

int Passes(int tool) { return tool; }
std::int32_t Speed(int tool) { return 30000 + 2000 * tool; }

struct RunKind {
  const char* name;
  const Product& product;
  RunFunction run;
  bool manual;
  bool routing;
};

const RunKind kDrillAuto{"drilling, automatic", kDrillingProduct, DrillRun, false, false};
const RunKind kDrillManual{"drilling, manual", kDrillingProduct, DrillRunManual, true, false};
const RunKind kRouteAuto{"routing, automatic", kRoutingProduct, RouteRun, false, true};
const RunKind kRouteManual{"routing, manual", kRoutingProduct, RouteRunManual, true, true};

const std::vector<JobPoint>& Points(const RunKind& kind) { return kind.routing ? kPaths : kHoles; }

// A rig with the run kind's job: the holes as the rig makes them, and for
// routing the pen bits and the tools' depth, passes and feeds.
struct KindRig {
  KindRig(const RunKind& kind, const SimSettings& sim) : rig(kind.product, sim, Holes(kind)) {
    if (!kind.routing) return;
    RecordNumber r = 0;
    for (const JobPoint& p : kPaths) {
      const auto bits = static_cast<std::uint8_t>(p.tool | (p.down ? kPenDown : 0));
      rig.job.store.SetRecord(++r, Vector{p.x, p.y, bits});
    }
    for (int t = 1; t <= 3; ++t) {
      ToolValues& v = rig.job.tools[static_cast<std::size_t>(t)].values;
      v.depth = kRouteDepthMm;
      v.iterations = static_cast<std::uint8_t>(Passes(t));
      v.feedXY = 1000;
      v.feedZ = 300;
    }
    rig.job.store.ResetOrder();
  }

  static std::vector<RigHole> Holes(const RunKind& kind) {
    std::vector<RigHole> holes;
    for (const JobPoint& p : Points(kind)) holes.push_back({p.x, p.y, p.tool});
    return holes;
  }

  RunRig rig;
};

// ---------------------------------------------------------------------------
// What a run worked, checked against the job.

using Place = std::pair<std::int32_t, std::int32_t>;

// The tool a hole or stretch records for job tool t: its place in the
// magazine, or the tool put in by hand (-1).
int RecordedTool(const RunKind& kind, int t) { return kind.manual ? -1 : t; }

// The depths a complete run reaches, per job tool: for drilling its one
// stroke depth, for routing its pass depths, shallowest first.
using Depths = std::map<int, std::vector<std::int32_t>>;

// nudge: how far the operator's PgUp and PgDn may have moved the depth of
// the work (steps, 0 without them).
void CheckHoles(const RunKind& kind, const ControlUnit& unit, const Depths& depths,
                std::int32_t nudge, std::vector<std::string>& faults) {
  std::map<Place, int> toolAt;  // the drilled places and their tools
  for (const JobPoint& p : kHoles) {
    if (p.x < 10000) toolAt[{p.x, p.y}] = p.tool;
  }
  std::map<Place, int> records, full;
  for (const SimHole& h : unit.Holes()) {
    const Place place{h.x, h.y};
    const auto it = toolAt.find(place);
    if (it == toolAt.end()) {
      faults.push_back("hole off the job at " + std::to_string(h.x) + "," + std::to_string(h.y));
      continue;
    }
    ++records[place];
    const int t = it->second;
    const std::int32_t want = depths.at(t).front();
    const std::string where = " at " + std::to_string(h.x) + "," + std::to_string(h.y);
    if (h.tool != RecordedTool(kind, t) || h.speed != Speed(t)) {
      faults.push_back("hole with tool " + std::to_string(h.tool) + " at " +
                       std::to_string(h.speed) + "/min" + where);
    }
    if (h.depth > want + nudge) {
      faults.push_back("hole " + std::to_string(h.depth) + " deep" + where);
    }
    if (std::abs(h.depth - want) <= nudge) ++full[place];
  }
  int again = 0;
  for (const auto& [place, t] : toolAt) {
    const std::string where = std::to_string(place.first) + "," + std::to_string(place.second);
    if (full[place] == 0) faults.push_back("hole not drilled to full depth at " + where);
    again += std::max(records[place] - 1, 0);
  }
  if (again > 1) faults.push_back(std::to_string(again) + " holes drilled again");
}

// A vector of the job: from the point before a pen-down point to it.
struct JobVector {
  double x0, y0, x1, y1;
  int tool;
};

std::vector<JobVector> Vectors() {
  std::vector<JobVector> vectors;
  for (std::size_t k = 1; k < kPaths.size(); ++k) {
    if (!kPaths[k].down) continue;
    vectors.push_back({static_cast<double>(kPaths[k - 1].x), static_cast<double>(kPaths[k - 1].y),
                       static_cast<double>(kPaths[k].x), static_cast<double>(kPaths[k].y),
                       kPaths[k].tool});
  }
  return vectors;
}

// Steps a stretch may stray from its vector: the simulator closes a stretch
// a few steps past a corner.
constexpr double kSlack = 3.0;

double Length(const JobVector& v) { return std::hypot(v.x1 - v.x0, v.y1 - v.y0); }

// Where a stretch lies along a vector (from, to, measured from the vector's
// start), when it lies on it.
bool Along(const SimStretch& s, const JobVector& v, double& from, double& to) {
  const double length = Length(v);
  const double ux = (v.x1 - v.x0) / length, uy = (v.y1 - v.y0) / length;
  double along[2];
  const double xs[2] = {static_cast<double>(s.x0), static_cast<double>(s.x1)};
  const double ys[2] = {static_cast<double>(s.y0), static_cast<double>(s.y1)};
  for (int k = 0; k < 2; ++k) {
    const double dx = xs[k] - v.x0, dy = ys[k] - v.y0;
    along[k] = dx * ux + dy * uy;
    const double across = std::abs(dx * uy - dy * ux);
    if (across > kSlack || along[k] < -kSlack || along[k] > length + kSlack) return false;
  }
  from = std::min(along[0], along[1]);
  to = std::max(along[0], along[1]);
  return true;
}

// How much of a vector the pieces cover, and whether they cover all of it.
bool Covers(std::vector<std::pair<double, double>> pieces, double length, double& total) {
  std::sort(pieces.begin(), pieces.end());
  double reach = 0.0;
  bool whole = true;
  total = 0.0;
  for (const auto& [from, to] : pieces) {
    if (from > reach + kSlack) whole = false;
    reach = std::max(reach, to);
    total += to - from;
  }
  return whole && reach >= length - kSlack;
}

void CheckStretches(const RunKind& kind, const ControlUnit& unit, const Depths& depths,
                    std::int32_t nudge, std::vector<std::string>& faults) {
  const std::vector<JobVector> vectors = Vectors();
  // Per vector and depth the pieces milled on it.
  std::vector<std::map<std::int32_t, std::vector<std::pair<double, double>>>> pieces(
      vectors.size());
  for (const SimStretch& s : unit.Stretches()) {
    bool placed = false;
    for (std::size_t k = 0; k < vectors.size() && !placed; ++k) {
      const int t = vectors[k].tool;
      double from = 0.0, to = 0.0;
      if (s.tool != RecordedTool(kind, t) || s.speed != Speed(t) || !Along(s, vectors[k], from, to))
        continue;
      // The pass nearest to the stretch's depth, as far as a nudge moved it.
      const std::vector<std::int32_t>& passes = depths.at(t);
      const auto pass =
          std::min_element(passes.begin(), passes.end(), [&](std::int32_t a, std::int32_t c) {
            return std::abs(s.depth - a) < std::abs(s.depth - c);
          });
      if (std::abs(s.depth - *pass) > nudge) continue;
      pieces[k][*pass].push_back({from, to});
      placed = true;
    }
    if (!placed) {
      faults.push_back("milled off the job: " + std::to_string(s.x0) + "," + std::to_string(s.y0) +
                       " to " + std::to_string(s.x1) + "," + std::to_string(s.y1) + " depth " +
                       std::to_string(s.depth) + " tool " + std::to_string(s.tool) + " at " +
                       std::to_string(s.speed) + "/min");
    }
  }
  std::set<int> againInBlocks;
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    const JobVector& v = vectors[k];
    const std::vector<std::int32_t>& passes = depths.at(v.tool);
    for (const std::int32_t depth : passes) {
      double total = 0.0;
      if (!Covers(pieces[k][depth], Length(v), total)) {
        faults.push_back("vector " + std::to_string(k + 1) + " not milled whole at depth " +
                         std::to_string(depth));
      }
      // Milled twice at full depth: only the block that was interrupted is
      // taken up again.
      if (depth == passes.back() && total > Length(v) + 2 * kSlack) againInBlocks.insert(v.tool);
    }
  }
  if (againInBlocks.size() > 1) faults.push_back("vectors of several tools milled twice");
}

// The depths of a complete run, per tool, from its record.
Depths CompleteRunDepths(const RunKind& kind, const ControlUnit& unit) {
  std::map<int, std::set<std::int32_t>> seen;
  for (const SimHole& h : unit.Holes()) seen[(h.speed - 30000) / 2000].insert(h.depth);
  for (const SimStretch& s : unit.Stretches()) seen[(s.speed - 30000) / 2000].insert(s.depth);
  Depths depths;
  for (const auto& [t, set] : seen) depths[t] = std::vector<std::int32_t>(set.begin(), set.end());
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(depths[t].size(), kind.routing ? static_cast<std::size_t>(Passes(t)) : 1u)
        << kind.name << " tool " << t;
  }
  return depths;
}

// ---------------------------------------------------------------------------
// The trials.

enum class Fault { kEsc, kOverload, kDeadLine, kLostByte };

const char* Name(Fault f) {
  switch (f) {
    case Fault::kEsc:
      return "ESC";
    case Fault::kOverload:
      return "overload";
    case Fault::kDeadLine:
      return "dead line";
    case Fault::kLostByte:
      return "lost byte";
  }
  return "?";
}

struct Trial {
  int number = 0;
  Fault fault = Fault::kEsc;
  std::uint64_t atByte = 0;  // of the run, from 1
  bool goOn = false;         // "Weiter", else "Abbruch" and a resumed run
  // PgUp or PgDn pressed at bytes of the run besides the fault: in every
  // fifth trial one or two of them (the nudge then stays below half the
  // distance between two passes, so that a stretch tells its pass).
  std::vector<SimKeyPress> nudges;
};

// Each key moves the work by four steps at most.
constexpr std::int32_t kStepsPerNudgeKey = 4;

Trial Draw(const RunKind& kind, int number, std::uint64_t runBytes) {
  std::seed_seq seq{kSeed, static_cast<std::uint32_t>(kind.manual) * 2u + kind.routing,
                    static_cast<std::uint32_t>(number)};
  std::mt19937 random(seq);
  Trial t;
  t.number = number;
  t.fault = static_cast<Fault>(number % 4);
  t.atByte = 1 + random() % runBytes;
  t.goOn = random() % 2 == 0;
  if (number % 5 == 4) {
    const int presses = 1 + static_cast<int>(random() % 2);
    for (int k = 0; k < presses; ++k) {
      const std::uint64_t at = 1 + random() % runBytes;
      t.nudges.push_back({at, random() % 2 == 0 ? keys::kPgUp : keys::kPgDn});
    }
  }
  return t;
}

// A display that notes how many bytes the unit had received at each status.
class StampedDisplay : public RecordingDisplay {
 public:
  explicit StampedDisplay(const ControlUnit& unit) : unit_(unit) {}
  void Update(const RunStatus& s) override {
    RecordingDisplay::Update(s);
    // Drilling counts holes done, routing shows the position worked.
    const std::int32_t where = s.total > 0 ? s.done + 1 : s.position;
    stamps.push_back({unit_.ReceivedBytes(), Cp437ToUtf8(s.text) + " " + std::to_string(where)});
  }
  std::vector<std::pair<std::uint64_t, std::string>> stamps;

 private:
  const ControlUnit& unit_;
};

// What a complete run without faults sends and reaches.
struct Baseline {
  std::uint64_t before = 0;  // bytes sent before the run
  std::uint64_t runBytes = 0;
  Depths depths;
  std::vector<std::pair<std::uint64_t, std::string>> stamps;

  // The run's step at a byte of the run.
  std::string StepAt(std::uint64_t atByte) const {
    std::string step = "start";
    for (const auto& [bytes, text] : stamps) {
      if (bytes - before >= atByte) break;
      step = text;
    }
    return step;
  }
};

Baseline MeasureCompleteRun(const RunKind& kind) {
  KindRig k(kind, {});
  RunRig& rig = k.rig;
  Baseline b;
  b.before = rig.unit.ReceivedBytes();
  StampedDisplay display(rig.unit);
  RunContext c = rig.ContextOn(display);
  kind.run(c);
  b.runBytes = rig.unit.ReceivedBytes() - b.before;
  b.stamps = display.stamps;
  b.depths = CompleteRunDepths(kind, rig.unit);
  std::vector<std::string> faults;
  if (kind.routing) {
    CheckStretches(kind, rig.unit, b.depths, 0, faults);
  } else {
    CheckHoles(kind, rig.unit, b.depths, 0, faults);
  }
  EXPECT_TRUE(faults.empty()) << kind.name << ": " << (faults.empty() ? "" : faults.front());
  EXPECT_TRUE(rig.unit.Errors().empty()) << kind.name;
  return b;
}

std::string ColletText(int tool) {
  if (tool == kSimNoTool) return "nothing";
  if (tool == kSimHandTool) return "a tool put in by hand";
  if (tool == 0) return "the pin";
  return "tool " + std::to_string(tool);
}

// The program's idea of the collet against the machine's after an abandoned
// run: a magazine tool, a tool put in by hand, or the pin / nothing.
std::string ColletDisagrees(const RunKind& kind, const RunRig& rig) {
  const int model = rig.memory.currentTool;
  const int machine = rig.unit.ColletTool();
  bool agrees = false;
  if (model == 0) {
    agrees = machine == 0 || machine == kSimNoTool;
  } else {
    agrees = machine == (kind.manual ? kSimHandTool : model);
  }
  // The drilling program takes a tool left in the collet as clamped.
  if (!kind.routing && rig.memory.keptTool != (model != 0)) agrees = false;
  if (agrees) return "";
  return "collet: the program takes " + ColletText(model) +
         (rig.memory.keptTool ? " (kept)" : " (not kept)") + ", the machine holds " +
         ColletText(machine);
}

bool Completed(const RunKind& kind, const RunRig& rig, std::size_t fertigBefore) {
  if (!kind.routing) return rig.job.doneCount >= 14;
  const std::vector<std::string> texts = rig.display.Texts();
  return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "Fertig ...")) >
         fertigBefore;
}

// One trial: the faults found, empty when the trial passed.
std::vector<std::string> RunTrial(const RunKind& kind, const Baseline& b, const Trial& t,
                                  bool& interrupted) {
  SimSettings sim;
  sim.recordBytes = false;  // counted only: the record of holes and stretches is what counts
  const std::uint64_t at = b.before + t.atByte;
  switch (t.fault) {
    case Fault::kEsc:
      sim.keys.push_back({at, keys::kEsc});
      break;
    case Fault::kOverload:
      sim.overloadAtByte = at;
      break;
    case Fault::kDeadLine:
      sim.deadAtByte = at;
      break;
    case Fault::kLostByte:
      sim.dropAtByte = at;
      break;
  }
  for (const SimKeyPress& press : t.nudges)
    sim.keys.push_back({b.before + press.atByte, press.key});
  const auto nudge = static_cast<std::int32_t>(t.nudges.size()) * kStepsPerNudgeKey;
  KindRig k(kind, sim);
  RunRig& rig = k.rig;
  rig.onInterruption = t.goOn ? RunRig::OnInterruption::GoOn : RunRig::OnInterruption::Abandon;
  std::vector<std::string> faults;
  bool completed = false;
  bool leftAbandoned = false;
  for (int runs = 0; runs < 4 && !completed; ++runs) {
    const std::size_t answeredBefore = rig.answered.size();
    const std::vector<std::string> texts = rig.display.Texts();
    const auto fertig =
        static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "Fertig ..."));
    rig.Run(kind.run);
    rig.unit.ReviveLine();
    leftAbandoned = std::find(rig.answered.begin() + static_cast<std::ptrdiff_t>(answeredBefore),
                              rig.answered.end(), "abgebrochen") != rig.answered.end();
    completed = Completed(kind, rig, fertig);
    if (leftAbandoned) {
      const std::string collet = ColletDisagrees(kind, rig);
      if (!collet.empty()) faults.push_back(collet + " after run " + std::to_string(runs + 1));
    }
  }
  for (const std::string& a : rig.answered) {
    if (a == "UNTERBRECHUNG" || a == "abgebrochen" || a == "?") interrupted = true;
  }
  if (!completed) faults.push_back("the job is not done after four runs");
  if (rig.answered.size() > 1000) faults.push_back("more than 1000 questions");
  if (kind.routing) {
    CheckStretches(kind, rig.unit, b.depths, nudge, faults);
  } else {
    CheckHoles(kind, rig.unit, b.depths, nudge, faults);
  }
  for (const SimError& e : rig.unit.Errors()) {
    faults.push_back("error " + ToText(e.kind) + " at " + std::to_string(e.at.x) + "," +
                     std::to_string(e.at.y) + "," + std::to_string(e.at.z) + " tool " +
                     std::to_string(e.tool));
  }
  if (completed && !leftAbandoned) {
    // A complete run ends with the pin, or with its last tool kept.
    const int want = kind.manual ? 3 : 0;
    if (rig.memory.currentTool != want) {
      faults.push_back("the program holds tool " + std::to_string(rig.memory.currentTool));
    }
    if (rig.unit.ColletTool() != (kind.manual ? kSimHandTool : 0)) {
      faults.push_back("the collet holds " + ColletText(rig.unit.ColletTool()));
    }
  }
  for (const std::string& screen : rig.unexpected) faults.push_back("unexpected box:\n" + screen);
  if (!faults.empty() && std::getenv("KANT_PROPERTY_TRIAL") != nullptr) {
    // A trial run alone tells all: the answers and the simulator's record.
    std::string answers = "answered:";
    for (const std::string& a : rig.answered) answers += " " + a;
    faults.push_back(answers);
    faults.push_back("record:\n" + rig.unit.Report());
  }
  return faults;
}

std::string Nudges(const Trial& t) {
  std::string text;
  for (const SimKeyPress& press : t.nudges) {
    text += std::string(text.empty() ? ", " : " ") + (press.key == keys::kPgUp ? "PgUp" : "PgDn") +
            " at byte " + std::to_string(press.atByte);
  }
  return text;
}

std::string Describe(const RunKind& kind, const Baseline& b, const Trial& t) {
  return std::string(kind.name) + " trial " + std::to_string(t.number) + ": " + Name(t.fault) +
         " at byte " + std::to_string(t.atByte) + " of " + std::to_string(b.runBytes) + " (" +
         b.StepAt(t.atByte) + "), " + (t.goOn ? "Weiter" : "Abbruch and resume") + Nudges(t);
}

void RunTrials(const RunKind& kind) {
  const Baseline b = MeasureCompleteRun(kind);
  ASSERT_GT(b.runBytes, 0u);
  int from = 0, to = kTrials;
  if (const char* only = std::getenv("KANT_PROPERTY_TRIAL")) {
    from = std::atoi(only);
    to = from + 1;
  }
  int interrupted = 0, failed = 0;
  std::string report;
  for (int n = from; n < to; ++n) {
    const Trial t = Draw(kind, n, b.runBytes);
    bool stopped = false;
    std::vector<std::string> faults = RunTrial(kind, b, t, stopped);
    interrupted += stopped;
    if (faults.empty()) continue;
    ++failed;
    if (failed <= 40) {
      report += Describe(kind, b, t) + "\n";
      for (const std::string& f : faults) report += "    " + f + "\n";
    }
  }
  EXPECT_EQ(failed, 0) << "seed " << kSeed << ", " << failed << " of " << (to - from)
                       << " trials failed:\n"
                       << report;
  std::printf("%s: %d trials, %d interrupted, %d failed, %llu bytes a complete run\n", kind.name,
              to - from, interrupted, failed, static_cast<unsigned long long>(b.runBytes));
}

TEST(InterruptionProperty, DrillingAutomatic) { RunTrials(kDrillAuto); }
TEST(InterruptionProperty, DrillingManual) { RunTrials(kDrillManual); }
TEST(InterruptionProperty, RoutingAutomatic) { RunTrials(kRouteAuto); }
TEST(InterruptionProperty, RoutingManual) { RunTrials(kRouteManual); }

}  // namespace
}  // namespace kant::test
