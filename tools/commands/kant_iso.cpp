// kant-iso: the routing job that a copper Gerber (and its board outline)
// makes, as an HP-GL plot file that the routing program reads.
//
//   kant-iso COPPER.gbr -o OUT.plt [--outline EDGE.gbr] [--tool MM]
//            [--passes N] [--overlap F] [--outline-tool MM] [--tabs N]
//            [--tab-width MM] [--chord DEG] [--bottom] [--svg OUT.svg]
//
// The plot file is in plotter units of 0.025 mm, absolute PU/PD, SP1 for the
// isolation and SP2 for the outline, in the Gerber's own coordinates unless
// --bottom mirrors them in X about the outline's extent (the copper's without
// one). Round corners of the paths are chords of --chord degrees (default
// 10, the shipped configuration's chord angle "Kreiswinkel"), kept outside
// the tool's distance. Prints "name: value" lines:
//
//   islands: N                    copper islands
//   paths: N / outline_paths: N   isolation paths (all passes), outline pieces
//   vectors: N                    records of the job
//   too_close: X Y                each place (mm) where two islands stand
//                                 closer than the tool, which stays unmilled
//   extent_mm: XMIN XMAX YMIN YMAX  the job's points in mm
//   message: TEXT                 every fault the readers reported
//
// --svg draws the copper, the paths as wide as their cutters and the outline
// (10 pixels per mm, Y up).
//
// Exit code 0 when the job was written, 1 when a file could not be read, the
// outline is not closed or the job does not fit the vector store (its record
// count is printed), 2 on wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "cam/board_paths.h"
#include "cam/copper.h"
#include "common/command_line.h"
#include "common/cp437.h"
#include "job/gerber_reader.h"
#include "job/job.h"
#include "tools/commands/svg/svg_writer.h"

namespace kant {
namespace {

constexpr double kPlotterUnitMm = 0.025;
// The chord angle of the routing program's shipped configuration.
constexpr double kShippedChordAngle = 10.0;

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool ReadCopper(const std::string& path, Polygons& copper) {
  std::string bytes;
  if (!ReadFile(path, bytes)) {
    std::printf("message: %s: cannot be read\n", path.c_str());
    return false;
  }
  GerberImage image;
  const bool read = ReadGerber(bytes, image, [&path](const GerberFault& f) {
    std::printf("message: %s line %d: %s %s\n", path.c_str(), f.line, f.command.c_str(),
                Cp437ToUtf8(f.message).c_str());
    return true;
  });
  if (!read) return false;
  copper = CopperPolygons(image);
  return true;
}

// HP-GL of the job's records: a pen selection where the slot changes, each
// travel a PU, each run of cuts one PD.
std::string PlotText(const Job& job) {
  std::string out = "IN;";
  int slot = -1;
  bool inCut = false;
  for (std::int32_t i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(static_cast<decltype(Job::count)>(i));
    const int s = v.tool & vector_bits::kSlotMask;
    const bool down = (v.tool & vector_bits::kPenDown) != 0;
    if (s != slot) {
      if (inCut) out += ";\n";
      inCut = false;
      out += "SP" + std::to_string(s) + ";\n";
      slot = s;
    }
    const std::string xy = std::to_string(v.x) + "," + std::to_string(v.y);
    if (down) {
      out += inCut ? "," + xy : "PD" + xy;
      inCut = true;
    } else {
      if (inCut) out += ";\n";
      inCut = false;
      out += "PU" + xy + ";";
    }
  }
  if (inCut) out += ";";
  out += "\nPU;SP0;\n";
  return out;
}

// The polygons as path data in mm, Y up (flipped about maxY): each one
// closed with Z, or left open.
std::string PathData(const Polygons& paths, bool closed, double maxY) {
  std::string d;
  for (const Polygon& p : paths) {
    if (p.size() < 2) continue;
    for (std::size_t i = 0; i < p.size(); ++i) {
      d += (i == 0 ? "M" : "L") + svg::Num(ToMm(p[i].X)) + ' ' + svg::Num(maxY - ToMm(p[i].Y));
    }
    if (closed) d += 'Z';
  }
  return d;
}

// The copper filled, the isolation paths and the outline path as wide as their
// cutters, the places too close for the cutter as red rings; 10 pixels per mm.
std::string Svg(const Polygons& copper, const BoardResult& r, const BoardSettings& s) {
  Polygons shown = copper;
  if (s.bottom) {
    const MmExtent about = r.edge.empty() ? ExtentOf(copper) : ExtentOf(Polygons{r.edge});
    MirrorX(shown, about.minX, about.maxX);
  }
  Polygons all = shown;
  all.insert(all.end(), r.paths.outline.begin(), r.paths.outline.end());
  all.insert(all.end(), r.paths.isolation.begin(), r.paths.isolation.end());
  const MmExtent e = ExtentOf(all);
  const double margin = 1.0;
  const double scale = 10.0;  // pixels per mm
  const double maxY = e.maxY + margin;
  svg::Writer w;
  w.OpenGroup({{"transform",
                "scale(" + svg::Num(scale) + ") translate(" + svg::Num(margin - e.minX) + ",0)"},
               {"fill", "none"},
               {"stroke-linecap", "round"},
               {"stroke-linejoin", "round"}});
  w.Path(PathData(shown, true, maxY), {{"fill", "#c87533"}, {"fill-rule", "nonzero"}});
  if (!r.edge.empty()) {
    w.Path(PathData(Polygons{r.edge}, true, maxY),
           {{"stroke", "#000000"}, {"stroke-width", "0.05"}});
  }
  w.Path(PathData(r.paths.isolation, true, maxY), {{"stroke", "#1f5fbf"},
                                                   {"stroke-width", svg::Num(s.isolation.toolMm)},
                                                   {"stroke-opacity", "0.7"}});
  w.Path(PathData(r.paths.outline, r.paths.outlineClosed, maxY),
         {{"stroke", "#2e8b57"},
          {"stroke-width", svg::Num(s.outline.toolMm)},
          {"stroke-opacity", "0.5"}});
  w.OpenGroup({{"stroke", "#d00000"}, {"stroke-width", "0.05"}});
  for (const TooClosePlace& p : r.tooClose) w.Circle(p.xMm, maxY - p.yMm, 0.3);
  w.CloseGroup();
  w.CloseGroup();
  return w.Finish((e.maxX - e.minX + 2 * margin) * scale, (e.maxY - e.minY + 2 * margin) * scale);
}

constexpr CommandHelp kHelp{
    "kant-iso",
    "KUPFER.gbr -o AUS.plt [--outline RAND.gbr] [--tool MM] [--passes N] [--overlap F]\n"
    "  [--outline-tool MM] [--tabs N] [--tab-width MM] [--chord GRAD] [--bottom]\n"
    "  [--svg AUS.svg]\n",
    "Macht aus einer Kupfer-Gerberdatei (und ihrer Platinenkontur) den Fräsjob, den\n"
    "fraskant daraus macht, und schreibt ihn als HP-GL-Plotdatei (SP1 Isolation, SP2\n"
    "Kontur, Plottereinheiten zu 0,025 mm).\n"
    "  --tool MM          Durchmesser des Isolierwerkzeugs (0.2)\n"
    "  --passes N         Isolierbahnen je Insel (1), --overlap F ihre Überlappung (0.5)\n"
    "  --outline-tool MM  Durchmesser des Konturwerkzeugs (2.0)\n"
    "  --tabs N           Haltestege der Kontur (4), --tab-width MM ihre Breite (1.0)\n"
    "  --chord GRAD       Sehnenwinkel der runden Ecken (10, der Kreiswinkel der\n"
    "                     mitgelieferten Konfiguration; 0 so fein wie möglich)\n"
    "  --bottom           Unterseite: in X gespiegelt\n"
    "  --svg AUS.svg      Kupfer, Bahnen und Kontur als Bild (10 Pixel je mm)\n"
    "Gibt Zeilen \"name: wert\" aus: islands, paths, outline_paths, vectors, too_close\n"
    "(Stellen in mm, an denen das Werkzeug nicht durchpasst), extent_mm, message.\n"
    "\n"
    "Exit-Codes: 0 Job geschrieben, 1 eine Datei unlesbar, Kontur nicht geschlossen\n"
    "oder der Job passt nicht in den Speicher, 2 Befehlszeile unbrauchbar.\n"};

int Usage() { return UsageError(kHelp); }

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

int Main(int argc, char** argv) {
  if (AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  std::string copperPath, outPath, outlinePath, svgPath;
  BoardSettings s;
  s.isolation = IsolationSettings{0.2, 1, 0.5, kShippedChordAngle};
  s.outline = OutlineSettings{2.0, 4, 1.0, kShippedChordAngle};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double value = 0.0;
    if (arg == "--bottom") {
      s.bottom = true;
    } else if (arg == "-o" && hasValue) {
      outPath = argv[++i];
    } else if (arg == "--outline" && hasValue) {
      outlinePath = argv[++i];
    } else if (arg == "--svg" && hasValue) {
      svgPath = argv[++i];
    } else if (arg.starts_with("-") && hasValue && Number(argv[i + 1], value)) {
      ++i;
      if (arg == "--tool" && value > 0) {
        s.isolation.toolMm = value;
      } else if (arg == "--passes" && value >= 1) {
        s.isolation.passes = static_cast<int>(value);
      } else if (arg == "--overlap" && value >= 0 && value < 1) {
        s.isolation.overlap = value;
      } else if (arg == "--outline-tool" && value > 0) {
        s.outline.toolMm = value;
      } else if (arg == "--tabs" && value >= 0) {
        s.outline.tabs = static_cast<std::int32_t>(value);
      } else if (arg == "--tab-width" && value >= 0) {
        s.outline.tabWidthMm = value;
      } else if (arg == "--chord" && value >= 0 && value <= 60) {
        s.isolation.chordAngleDeg = value;
        s.outline.chordAngleDeg = value;
      } else {
        return Usage();
      }
    } else if (!arg.starts_with("-") && copperPath.empty()) {
      copperPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (copperPath.empty() || outPath.empty()) return Usage();

  Polygons copper;
  if (!ReadCopper(copperPath, copper)) return 1;
  Polygons outline;
  if (!outlinePath.empty() && !ReadCopper(outlinePath, outline)) return 1;
  const BoardResult r = MakeBoardPaths(copper, outlinePath.empty() ? nullptr : &outline, s);
  std::printf("islands: %d\n", r.islands);
  std::printf("paths: %zu\n", r.paths.isolation.size());
  if (r.outlineGiven) std::printf("outline_paths: %zu\n", r.paths.outline.size());
  for (const TooClosePlace& p : r.tooClose) std::printf("too_close: %.3f %.3f\n", p.xMm, p.yMm);
  if (r.outlineGiven && !r.outlineClosed) {
    std::printf("message: %s: no closed outline\n", outlinePath.c_str());
    return 1;
  }
  if (r.tabsLeftOut)
    std::printf("message: the tabs do not fit round the outline: cut without tabs\n");

  Job job;
  if (!job.store.SizeVectorStore()) return 1;
  job.store.AllocateVectorStore();
  RuntimeValues runtime;
  std::int32_t needed = 0;
  const bool fits = PathsIntoJob(r.paths, kPlotterUnitMm, ToolTable{}, job, runtime, needed);
  std::printf("vectors: %d\n", needed);
  if (!fits) {
    std::printf(
        "message: the job needs %d records, the vector store holds %d; a larger --chord "
        "takes fewer\n",
        needed, static_cast<int>(job.store.capacity()));
    return 1;
  }
  std::printf("extent_mm: %.3f %.3f %.3f %.3f\n", job.extents.minX * kPlotterUnitMm,
              job.extents.maxX * kPlotterUnitMm, job.extents.minY * kPlotterUnitMm,
              job.extents.maxY * kPlotterUnitMm);
  std::ofstream plot(outPath, std::ios::binary | std::ios::trunc);
  plot << PlotText(job);
  if (!plot.flush()) return 1;
  if (!svgPath.empty()) {
    std::ofstream svgFile(svgPath, std::ios::binary | std::ios::trunc);
    svgFile << Svg(copper, r, s);
    if (!svgFile.flush()) return 1;
  }
  return 0;
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) { return kant::Main(argc, argv); }
