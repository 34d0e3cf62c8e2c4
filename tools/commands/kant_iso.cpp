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
//   message: TEXT                 for people, in German as the programs'
//                                 boxes: every fault the readers reported,
//                                 and what keeps the job from being made as
//                                 asked (outline open, tabs left out, too
//                                 many records)
//
// --svg draws the copper, the paths as wide as their cutters and the outline
// (10 pixels per mm, Y up).
//
// Exit code 0 when the job was written, 1 when a file could not be read or
// the reader reported a fault in it (no job is written then), the outline is
// not closed or the job does not fit the vector store (its record count is
// printed), 2 on wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "board/board_settings.h"
#include "cam/board_paths.h"
#include "cam/copper.h"
#include "common/command_line.h"
#include "common/cp437.h"
#include "job/gerber_reader.h"
#include "job/job.h"
#include "settings/iso_settings.h"
#include "tools/commands/svg/svg_writer.h"
#include "ui/batch_operator.h"

namespace kant {
namespace {

constexpr double kPlotterUnitMm = 0.025;
// The chord angle of the routing program's shipped configuration.
constexpr double kShippedChordAngle = 10.0;

// A "message:" line: a text for people, in German as the programs' boxes,
// on one line.
void Message(const std::string& utf8) { std::printf("message: %s\n", OneLine(utf8).c_str()); }

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool ReadCopper(const std::string& path, Polygons& copper) {
  std::string bytes;
  if (!ReadFile(path, bytes)) {
    Message(path + ": " + Cp437ToUtf8("Fehler beim Öffnen der Datei"_cp));
    return false;
  }
  GerberImage image;
  // Without an operator to ask, a file with any fault makes no job: what the
  // reader skipped or could not place would be missing from it.
  int faults = 0;
  ReadGerber(bytes, image, [&path, &faults](const GerberFault& f) {
    Message(path + " Zeile " + std::to_string(f.line) + ": " + f.command + " " +
            Cp437ToUtf8(f.message));
    ++faults;
    return true;
  });
  if (faults > 0) return false;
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
    "Exit-Codes: 0 Job geschrieben, 1 eine Datei unlesbar oder fehlerhaft (message),\n"
    "Kontur nicht geschlossen oder der Job passt nicht in den Speicher, 2 Befehlszeile\n"
    "unbrauchbar.\n"};

int Usage() { return UsageError(kHelp); }

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// kant-iso's values: the table's defaults (settings/iso_settings.h) but one
// isolation pass, kant-iso's default since its first version (the routing
// program keeps the operator's own choice in FRASKANT.ISO).
IsoValues CommandDefaults() {
  IsoValues values;
  values.passes = 1;
  return values;
}

// Takes the option's value within the table's range; problem says why not.
bool TakeOption(const IsoValueLine& line, const char* text, IsoValues& values,
                std::string& problem) {
  double value = 0.0;
  const bool whole = line.form != IsoForm::Real;
  if (!Number(text, value) || value < line.least || value > line.most ||
      (whole && value != static_cast<double>(static_cast<std::int64_t>(value)))) {
    problem = std::string(line.option) + " nimmt " + (whole ? "ganze Zahlen " : "") +
              svg::Num(line.least) + " bis " + svg::Num(line.most) + ", nicht " + text;
    return false;
  }
  std::visit(
      [&](auto member) {
        values.*member = static_cast<std::remove_reference_t<decltype(values.*member)>>(value);
      },
      line.member);
  return true;
}

int Main(int argc, char** argv) {
  if (AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  std::string copperPath, outPath, outlinePath, svgPath;
  IsoValues values = CommandDefaults();
  double chordAngle = kShippedChordAngle;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const IsoValueLine* line = nullptr;
    for (const IsoValueLine& l : kIsoValueLines) {
      if (arg == l.option) line = &l;
    }
    if (line != nullptr && line->form == IsoForm::Switch) {
      values.*std::get<std::uint16_t IsoValues::*>(line->member) = 1;
    } else if (line != nullptr && hasValue) {
      std::string problem;
      if (!TakeOption(*line, argv[++i], values, problem)) return UsageError(kHelp, problem);
    } else if (arg == "-o" && hasValue) {
      outPath = argv[++i];
    } else if (arg == "--outline" && hasValue) {
      outlinePath = argv[++i];
    } else if (arg == "--svg" && hasValue) {
      svgPath = argv[++i];
    } else if (arg == "--chord" && hasValue) {
      if (!Number(argv[i + 1], chordAngle) || chordAngle < 0 || chordAngle > 60) return Usage();
      ++i;
    } else if (!arg.starts_with("-") && copperPath.empty()) {
      copperPath = argv[i];
    } else {
      return Usage();
    }
  }
  const BoardSettings s = BoardSettingsOf(values, chordAngle);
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
    Message(outlinePath + ": " + Cp437ToUtf8(OutlineOpenText()));
    return 1;
  }
  if (r.tabsLeftOut) Message(Cp437ToUtf8(TabsLeftOutText()));

  Job job;
  if (!job.store.SizeVectorStore()) return 1;
  job.store.AllocateVectorStore();
  JobVectors vectors;
  std::int32_t needed = 0;
  const bool fits = PathsIntoJob(r.paths, kPlotterUnitMm, ToolTable{}, job, vectors, needed);
  std::printf("vectors: %d\n", needed);
  if (!fits) {
    Message(
        Cp437ToUtf8(TooManyVectorsText(needed, static_cast<std::int32_t>(job.store.capacity()))));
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
