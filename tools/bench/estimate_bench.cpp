// estimate-bench: how long the run-time estimate takes to compute. A drill
// job is loaded as the drilling program loads it (the shipped configuration
// and tool table, the hole order of the configuration) and its whole run is
// estimated on the simulated machine in virtual time, as the preview window
// does.
//
//   estimate-bench [DRILLFILE]   DRILLFILE: the 206-hole job, by default
//                                clockblock.drl of the shared fixtures; a
//                                generated job of 206 holes when it is absent
//
// Prints name: value lines: estimate_99999_holes_ms, estimate_16000_holes_ms
// and estimate_206_holes_ms
// (wall time of one estimate, best of three), and for each job the estimated
// run time (estimated_run_..._s), the tool changes and whether the run
// completed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/command_line.h"
#include "common/product.h"
#include "job/drill_reader.h"
#include "job/job.h"
#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "prep/shortest_path.h"
#include "run/drill_run.h"
#include "run/run_estimate.h"
#include "settings/config_file.h"
#include "settings/runtime.h"
#include "settings/settings_checks.h"
#include "settings/tool_table.h"
#include "shell/main_values.h"
#include "sim/sim_line.h"
#include "sim/sim_settings.h"
#include "ui/batch_operator.h"

namespace kant {
namespace {

FileSpec Shipped(const char* file) {
  FileSpec spec;
  spec.directory = std::string(KANT_SOURCE_DIR) + "/config/";
  const std::string name(file);
  spec.name = name.substr(0, name.rfind('.'));
  spec.extension = name.substr(name.rfind('.'));
  return spec;
}

// n holes on a 25 mil grid of a 10 x 8 inch board in five tools, as an
// Excellon file in 1/10 mil.
std::string GeneratedDrillFile(int n) {
  std::ostringstream text;
  text << "M48\nINCH,TZ\n";
  for (int t = 1; t <= 5; ++t) text << "T" << t << "C0.0" << (2 + t) << "0\n";
  text << "%\nG90\nG05\n";
  std::uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  int tool = 0;
  for (int i = 0; i < n; ++i) {
    const int t = 1 + i * 5 / n;
    if (t != tool) text << "T" << (tool = t) << "\n";
    char line[32];
    std::snprintf(line, sizeof line, "X%06uY%06u\n", (next() % 400) * 250 + 1000,
                  (next() % 320) * 250 + 1000);
    text << line;
  }
  text << "T0\nM30\n";
  return text.str();
}

struct Bench {
  ConfigValues config;
  ToolTable rows;
  RuntimeValues runtime;
  Job job;
  RunMemory memory;
};

bool Load(Bench& b, const std::string& drillText) {
  const Product& product = kDrillingProduct;
  BatchOperator op(BatchOperator::Rule::FirstButton);
  if (!ReadConfiguration(Shipped("BOHRKANT.DCF"), true, product, b.config)) return false;
  if (!ReadToolTable(Shipped("BOHRKANT.DTD"), true, product, b.rows, b.job.tools)) return false;
  FileSpec jobFile;
  DeriveSettings(op, product, kDefaultTopFeed, b.config.params, jobFile, b.runtime);
  ApplyMainValues(b.config.main, b.runtime);
  b.job.store.SizeVectorStore();
  b.job.store.AllocateVectorStore();
  if (!LoadDrillText(b.job, drillText, b.rows, b.runtime, op)) return false;
  BidirectionalOptimiser special;
  ShortestPathOptimiser shortest;
  SortHoles(b.job, b.runtime.holeOrder, b.runtime.milPerFileUnit, false, op,
            PathOptimisers{&special, &shortest});
  return true;
}

void Measure(const std::string& name, const std::string& drillText) {
  Bench b;
  if (!Load(b, drillText)) {
    std::fprintf(stderr, "estimate-bench: cannot load the %s job\n", name.c_str());
    return;
  }
  const auto lookup = [](const char*) -> const char* { return nullptr; };
  const EstimateLineMaker maker = [&lookup](const ConfigValues& config, Clock& clock) {
    return MakeOwnUnitLine(EstimateSimSettings(config, lookup), clock);
  };
  const EstimateInput input{kDrillingProduct, b.job,    b.config, b.runtime,
                            b.rows,           b.memory, true,     false};
  double best = 1e30;
  RunEstimate estimate;
  for (int k = 0; k < 3; ++k) {
    const auto start = std::chrono::steady_clock::now();
    estimate = EstimateRun(DrillRun, input, maker);
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::printf("estimate_%s_holes_ms: %.0f\n", name.c_str(), best);
  std::printf("estimated_run_%s_holes_s: %.1f\n", name.c_str(),
              static_cast<double>(estimate.duration) / kTicksPerSecond);
  std::printf("estimated_run_%s_holes: %s\n", name.c_str(),
              DurationText(estimate.duration).c_str());
  std::printf("tool_changes_%s_holes: %d\n", name.c_str(), estimate.toolChanges);
  std::printf("completed_%s_holes: %d\n", name.c_str(), estimate.completed ? 1 : 0);
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) {
  constexpr kant::CommandHelp help{
      "estimate-bench", "[BOHRDATEI]\n",
      "Misst, wie lange die Laufzeitschätzung der Vorschau (F3) für 99999, 16000 und 206\n"
      "Bohrungen braucht (bester von drei). BOHRDATEI ist der Job mit 206 Bohrungen\n"
      "(Vorgabe clockblock.drl der gemeinsamen Beispieldateien, sonst erzeugt).\n"
      "\n"
      "Exit-Codes: 0 gemessen, 2 Befehlszeile unbrauchbar.\n"};
  if (kant::AnswerHelpOrVersion(help, argc, argv)) return 0;
  if (argc > 2) return kant::UsageError(help);
  const std::string path = argc > 1 ? argv[1] : KANT_FIXTURES "/clockblock.drl";
  std::ifstream file(path, std::ios::binary);
  std::ostringstream small;
  small << file.rdbuf();
  const std::string smallText = file ? small.str() : kant::GeneratedDrillFile(206);
  kant::Measure("99999", kant::GeneratedDrillFile(99999));
  kant::Measure("16000", kant::GeneratedDrillFile(16000));
  kant::Measure("206", smallText);
  return 0;
}
