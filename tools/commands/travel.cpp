// travel: how far the drill travels between the holes of a drill file in each
// hole order, and how long the ordering takes; beside them a lower bound of
// any order's travel: the sum over the tools of the length of a minimum
// spanning tree of their holes (every path through a tool's holes is at
// least that long).
//
//   travel FILE [UNIT]       a drill file; UNIT is the coordinate unit 0..3
//                            (1/10 mil, 1 mil, 0.025 mm, 0.010 mm), default 0
//   travel --random N [UNIT] N holes at random on a 25 mil grid in five tools
//
// Faulty lines of the file are reported on standard error and skipped.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "job/drill_reader.h"
#include "job/job.h"
#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "prep/shortest_path.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/batch_operator.h"

namespace {

using kant::Job;

using Unit = kant::CoordinateUnit;
constexpr const char* kUnitNames[] = {"1/10 mil", "1 mil", "0.025 mm", "0.010 mm"};

// N holes on a board of 10 x 8 inches, snapped to a 25 mil grid so that rows
// form, in five tools of consecutive ranges, as a drill file lists them.
void MakeRandomJob(Job& job, int n, const Unit& unit) {
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  n = std::clamp<int>(n, 0, job.store.capacity());
  std::uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  const double grid = 25.0 / unit.milPerFileUnit;
  constexpr int kTools = 5;
  for (int i = 0; i < n; ++i) {
    const auto x = static_cast<std::int32_t>(std::lround((next() % 400) * grid));
    const auto y = static_cast<std::int32_t>(std::lround((next() % 320) * grid));
    const auto slot = static_cast<std::uint8_t>(1 + i * kTools / n);
    job.store.SetRecord(i + 1, kant::Vector{x, y, slot});
    kant::JobTool& tool = job.tools[slot];
    if (tool.name == kant::kFreeToolName) {
      tool.name = "0" + std::to_string(slot);
      tool.firstIndex = static_cast<kant::RecordNumber>(i + 1);
      tool.slotNumber = slot;
    }
  }
  job.count = static_cast<kant::RecordNumber>(n);
}

// Straight-line travel from hole to hole in job order, in file units.
double Travel(const Job& job) {
  double sum = 0.0;
  for (int p = 2; p <= job.count; ++p) {
    const kant::Vector& a = job.store.AtPosition(p - 1);
    const kant::Vector& b = job.store.AtPosition(p);
    sum += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
  }
  return sum;
}

// Weight of a minimum spanning tree of the holes at positions first..last,
// in file units (Prim's algorithm on the complete graph).
double SpanningTreeWeight(const Job& job, int first, int last) {
  const int n = last - first + 1;
  std::vector<double> x(n), y(n), reach(n, HUGE_VAL);
  std::vector<char> inTree(n, 0);
  for (int i = 0; i < n; ++i) {
    const kant::Vector& v = job.store.AtPosition(first + i);
    x[i] = v.x;
    y[i] = v.y;
  }
  double weight = 0.0;
  int at = 0;
  reach[0] = 0.0;
  for (int added = 0; added < n; ++added) {
    inTree[at] = 1;
    weight += reach[at];
    int next = -1;
    for (int i = 0; i < n; ++i) {
      if (inTree[i]) continue;
      reach[i] = std::min(reach[i], std::hypot(x[i] - x[at], y[i] - y[at]));
      if (next < 0 || reach[i] < reach[next]) next = i;
    }
    if (next < 0) break;
    at = next;
  }
  return weight;
}

double TravelBound(const Job& job) {
  double sum = 0.0;
  for (const kant::PositionRange& range : kant::SlotRanges(job)) {
    sum += SpanningTreeWeight(job, range.first, range.last);
  }
  return sum;
}

// A name left-aligned in `width` columns; the names are UTF-8.
std::string Column(std::string_view name, int width) {
  int columns = 0;
  for (const char c : name) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return std::string(name) +
         std::string(static_cast<std::size_t>(std::max(0, width - columns)), ' ');
}

constexpr kant::CommandHelp kHelp{
    "travel", "BOHRDATEI [EINHEIT]\n--random N [EINHEIT]\n",
    "Der Weg des Bohrers zwischen den Bohrungen in jeder Bohrreihenfolge und die Zeit\n"
    "der Sortierung (bester von fünf Läufen), daneben eine Untergrenze jedes Weges: die\n"
    "Summe der minimalen Spannbäume der Bohrungen je Werkzeug. --random N nimmt N\n"
    "zufällige Bohrungen auf einem 25-mil-Raster in fünf Werkzeugen.\n"
    "EINHEIT ist die Koordinateneinheit: 0 1/10 mil (Vorgabe), 1 1 mil, 2 0,025 mm,\n"
    "3 0,010 mm.\n"
    "\n"
    "Exit-Codes: 0 ausgegeben, 1 Datei nicht gelesen, 2 Befehlszeile unbrauchbar.\n"};

int Usage() { return kant::UsageError(kHelp); }

}  // namespace

int main(int argc, char** argv) {
  if (kant::AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  if (argc < 2) return Usage();
  const std::string_view first = argv[1];
  const bool random = first == "--random";
  if (random && argc < 3) return Usage();
  const int unitArg = random ? 3 : 2;
  int unitIndex = 0;
  if (argc > unitArg) {
    unitIndex = std::atoi(argv[unitArg]);
    if (unitIndex < 0 || unitIndex > 3) return Usage();
  }
  const Unit& unit = kant::kCoordinateUnits[unitIndex];

  auto job = std::make_unique<Job>();
  if (random) {
    MakeRandomJob(*job, std::atoi(argv[2]), unit);
    std::printf("Zufall: %d Bohrungen, Koordinaten %s\n", job->count, kUnitNames[unitIndex]);
  } else {
    job->store.SizeVectorStore();
    job->store.AllocateVectorStore();
    kant::FileSpec file;
    file.name = std::string(first);
    kant::ToolTable rows{};
    kant::RuntimeValues runtime;
    // Every box is answered with its first button ("~W~eiter": skip the
    // faulty line) and shown on standard error.
    kant::BatchOperator console(kant::BatchOperator::Rule::FirstButton, kant::LinesTo(stderr, ""));
    if (!kant::LoadDrillFile(*job, file, rows, runtime, console)) {
      std::fprintf(stderr, "travel: %s not loaded\n", argv[1]);
      return 1;
    }
    std::printf("%s: %d Bohrungen, Koordinaten %s\n", argv[1], job->count, kUnitNames[unitIndex]);
  }

  const double bound = TravelBound(*job) * unit.mmPerFileUnit;
  std::printf("%s %14s %12s %8s\n", Column("Reihenfolge", 14).c_str(), "Weg (mm)", "Zeit (ms)",
              "x Grenze");
  struct Order {
    const char* name;
    std::uint16_t holeOrder;
  };
  // The timed sorts go on in every box; nothing is shown.
  kant::BatchOperator quiet(kant::BatchOperator::Rule::FirstButton);
  for (const Order& order : {Order{"Datei", 0}, Order{"X zuerst", 1}, Order{"Y zuerst", 2},
                             Order{"Spezial", 3}, Order{"Kürzester Weg", 4}}) {
    // The best of a few runs; each sort starts afresh from file order.
    double best = 0.0;
    for (int run = 0; run < 5; ++run) {
      job->store.ResetOrder();
      kant::BidirectionalOptimiser bidirectional;
      kant::ShortestPathOptimiser shortest;
      const auto start = std::chrono::steady_clock::now();
      kant::SortHoles(*job, order.holeOrder, unit.milPerFileUnit, false, quiet,
                      kant::PathOptimisers{&bidirectional, &shortest});
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      best = run == 0 ? took.count() : std::min(best, took.count());
    }
    const double travel = Travel(*job) * unit.mmPerFileUnit;
    std::printf("%s %14.1f %12.3f %8.3f\n", Column(order.name, 14).c_str(), travel, best,
                bound > 0.0 ? travel / bound : 0.0);
  }
  std::printf("%s %14.1f\n", Column("Untergrenze", 14).c_str(), bound);
  return 0;
}
