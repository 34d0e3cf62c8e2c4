// iso-bench: how long kant-iso takes for a large board. No public board of
// that size is at hand, so one is made (tools/testdata/gerber_board.h): 100 x 80 mm,
// two layers in KiCad 8's manner, 1024 SOIC pads and 320 vias, a ground zone
// on each layer. Its Gerbers are written to a scratch folder and kant-iso
// (the one built beside this program) makes each layer's job with the
// outline, as an operator would with the "Isolieren" dialog's defaults
// (settings/iso_settings.h: 0.2 mm tool, two passes, 2 mm outline tool, four
// tabs); the back layer mirrored.
//
//   iso-bench [--keep DIR]   DIR: write the board's Gerbers there and keep them
//
// Prints name: value lines: iso_board_100x80_front_ms and
// iso_board_100x80_back_ms (wall time of one kant-iso run, best of three),
// ..._cpu_ms (its processor time, best of three), ..._written (1 when
// kant-iso wrote the job, 0 when it refused it as too large for the store),
// the board's pads and what kant-iso printed for it (islands, paths,
// vectors, places too close), and the time of each step of the front
// layer's work inside this program (reading, copper, isolation, outline,
// job), best of three.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>

#include "board/board_settings.h"
#include "cam/board_paths.h"
#include "cam/copper.h"
#include "job/gerber_reader.h"
#include "job/job.h"
#include "settings/iso_settings.h"
#include "tools/testdata/gerber_board.h"

namespace kant {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "iso_board_100x80";

double BestMs(int times, const std::function<void()>& work) {
  double best = 1e300;
  for (int k = 0; k < times; ++k) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

// Processor time (ms) of the ended children, user and system.
double ChildCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// kant-iso's figures: each "name: value" line but the places, which are
// counted.
void PrintFigures(const std::string& layer, const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  int tooClose = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("too_close:")) {
      ++tooClose;
    } else if (!line.starts_with("extent_mm:") && !line.empty()) {
      std::printf("%s_%s_%s\n", kName, layer.c_str(), line.c_str());
    }
  }
  std::printf("%s_%s_too_close: %d\n", kName, layer.c_str(), tooClose);
}

// kant-iso on one layer with the outline, best of three. Its time is
// printed also when it refuses the job (too many records for the store): the
// paths were made all the same.
bool TimeKantIso(const fs::path& kantIso, const fs::path& dir, const std::string& layer,
                 const std::string& copper, bool bottom) {
  const fs::path out = dir / (layer + ".txt");
  std::string command = "'" + kantIso.string() + "' '" + (dir / copper).string() + "' -o '" +
                        (dir / (layer + ".plt")).string() + "' --outline '" +
                        (dir / "board-Edge_Cuts.gm1").string() + "'";
  const IsoValues defaults;
  for (const IsoValueLine& line : kIsoValueLines) {
    if (line.form == IsoForm::Switch) continue;
    const double value = std::visit(
        [&defaults](auto member) { return static_cast<double>(defaults.*member); }, line.member);
    char text[32];
    std::snprintf(text, sizeof text, " %s %g", line.option, value);
    command += text;
  }
  command += std::string(bottom ? " --bottom" : "") + " >'" + out.string() + "'";
  int status = 0;
  // The processor time of the child too, user and system: on a machine busy
  // with other work the wall time says little.
  double cpuMs = 1e300;
  const double ms = BestMs(3, [&] {
    const double before = ChildCpuMs();
    status = std::system(command.c_str());
    cpuMs = std::min(cpuMs, ChildCpuMs() - before);
  });
  const std::string output = ReadAll(out);
  if (!output.starts_with("islands:")) {
    std::fprintf(stderr, "iso-bench: kant-iso failed on %s:\n%s", copper.c_str(), output.c_str());
    return false;
  }
  std::printf("%s_%s_ms: %.0f\n", kName, layer.c_str(), ms);
  std::printf("%s_%s_cpu_ms: %.0f\n", kName, layer.c_str(), cpuMs);
  std::printf("%s_%s_written: %d\n", kName, layer.c_str(), status == 0 ? 1 : 0);
  PrintFigures(layer, output);
  return status == 0;
}

// The front layer's work step by step, as kant-iso does it.
void TimeSteps(const GerberBoard& board) {
  const auto noFault = [](const GerberFault&) { return true; };
  GerberImage image, edgeImage;
  Polygons copper, edge;
  BoardResult result;
  // The dialog's defaults, round corners as fine as their distance needs.
  const BoardSettings s = BoardSettingsOf(IsoValues{}, 0.0);
  const double read = BestMs(3, [&] {
    ReadGerber(board.front, image, noFault);
    ReadGerber(board.edge, edgeImage, noFault);
  });
  const double copperMs = BestMs(3, [&] {
    copper = CopperPolygons(image);
    edge = CopperPolygons(edgeImage);
  });
  const double isolation = BestMs(3, [&] { IsolationPaths(copper, s.isolation); });
  const double board_ = BestMs(3, [&] { result = MakeBoardPaths(copper, &edge, s); });
  Job job;
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  JobVectors vectors;
  std::int32_t needed = 0;
  const double jobMs =
      BestMs(3, [&] { PathsIntoJob(result.paths, 0.025, ToolTable{}, job, vectors, needed); });
  std::printf("%s_front_read_ms: %.0f\n", kName, read);
  std::printf("%s_front_copper_ms: %.0f\n", kName, copperMs);
  std::printf("%s_front_isolation_ms: %.0f\n", kName, isolation);
  std::printf("%s_front_board_paths_ms: %.0f\n", kName, board_);
  std::printf("%s_front_job_ms: %.0f\n", kName, jobMs);
}

int Main(int argc, char** argv) {
  fs::path keep;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else {
      std::fprintf(stderr, "usage: iso-bench [--keep DIR]\n");
      return 2;
    }
  }
  const fs::path dir =
      keep.empty() ? fs::temp_directory_path() / ("iso_bench_" + std::to_string(::getpid())) : keep;
  fs::create_directories(dir);
  const GerberBoard board = MakeGerberBoard(GerberBoardLayout{});
  if (!Write(dir / "board-F_Cu.gtl", board.front) || !Write(dir / "board-B_Cu.gbl", board.back) ||
      !Write(dir / "board-Edge_Cuts.gm1", board.edge)) {
    std::fprintf(stderr, "iso-bench: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  std::printf("%s_front_pads: %d\n", kName, board.frontPads);
  std::printf("%s_back_pads: %d\n", kName, board.backPads);
  const fs::path kantIso = fs::read_symlink("/proc/self/exe").parent_path() / "kant-iso";
  bool ok = TimeKantIso(kantIso, dir, "front", "board-F_Cu.gtl", false);
  ok = TimeKantIso(kantIso, dir, "back", "board-B_Cu.gbl", true) && ok;
  TimeSteps(board);
  if (keep.empty()) fs::remove_all(dir);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) { return kant::Main(argc, argv); }
