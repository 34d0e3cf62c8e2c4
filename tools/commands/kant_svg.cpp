// kant-svg: pictures of a job and of a run on the simulated machine, as SVG
// on standard output.
//
//   kant-svg JOBFILE CONFIGFILE     the job as the run would place it: read
//                                   with the program's reader chosen by the
//                                   configuration file's kind (.DCF drill
//                                   file, .RCF plot file), with its unit,
//                                   scale, offset and clip window
//   kant-svg --report REPORTFILE    what a run did: the simulator's record
//                                   (the file KANT_SIM_REPORT names)
//
// The reader's boxes (faulty lines and the like) go to standard error.
// Exit code 0 when the picture was written, 1 when the job reader gave up or
// the record holds a line it cannot read (nothing written), 2 when the
// arguments or the files cannot be used.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/command_line.h"
#include "sim/sim_report.h"
#include "tools/commands/job_load.h"
#include "tools/commands/svg/job_picture.h"
#include "tools/commands/svg/run_picture.h"
#include "ui/batch_operator.h"
#include "ui/select_file.h"

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

std::string BaseName(const std::string& path) {
  kant::FileSpec spec;
  kant::SplitChosenPath(path, spec);
  return spec.name + spec.extension;
}

constexpr kant::CommandHelp kHelp{
    "kant-svg", "JOBDATEI KONFIGDATEI\n--report PROTOKOLL\n",
    "Schreibt ein SVG-Bild auf die Standardausgabe: einen Job so, wie der Lauf ihn\n"
    "legt (gelesen nach der Art der Konfiguration: .DCF Bohrdatei, .RCF Plotdatei, mit\n"
    "Einheit, Skalierung, Offset und Clip-Fenster), oder mit --report, was ein Lauf auf\n"
    "der simulierten Maschine getan hat (die Datei, die KANT_SIM_REPORT nennt).\n"
    "Meldungen des Lesers gehen auf die Standardfehlerausgabe.\n"
    "\n"
    "Exit-Codes: 0 Bild geschrieben, 1 der Leser hat aufgegeben oder das Protokoll\n"
    "hat eine unlesbare Zeile, 2 Befehlszeile oder Dateien unbrauchbar.\n"};

int Usage() { return kant::UsageError(kHelp); }

int ReportPicture(const std::string& path) {
  std::string text;
  if (!ReadWhole(path, text)) {
    std::fprintf(stderr, "kant-svg: cannot read %s\n", path.c_str());
    return 2;
  }
  kant::SimRecord record;
  unsigned bad = 0;
  if (!kant::ParseSimReport(text, record, bad)) {
    std::fprintf(stderr, "kant-svg: %s, line %u: not a line of the simulator's record\n",
                 path.c_str(), bad);
    return 1;
  }
  std::fputs(kant::RunSvg(record, "Run: " + BaseName(path)).c_str(), stdout);
  return 0;
}

int JobPicture(const std::string& jobPath, const std::string& configPath) {
  using namespace kant;
  // The reader's boxes are answered "go on" and go to standard error.
  BatchOperator op(BatchOperator::Rule::FirstButton, [&jobPath](const std::string& text) {
    std::fprintf(stderr, "kant-svg: %s: %s\n", jobPath.c_str(), text.c_str());
  });
  ToolJob loaded;
  std::string problem;
  const ToolJobLoad result = LoadToolJob(jobPath, configPath, op, loaded, problem);
  if (result == ToolJobLoad::kUnusableConfig) {
    std::fprintf(stderr, "kant-svg: %s\n", problem.c_str());
    return 2;
  }
  if (result == ToolJobLoad::kGaveUp) return 1;
  std::map<int, double> diameters;
  std::string text;
  if (loaded.product->drilling() && ReadWhole(jobPath, text)) diameters = DrillToolDiameters(text);
  std::fputs(
      JobSvg(loaded.job, loaded.runtime, *loaded.product, diameters, "Job: " + BaseName(jobPath))
          .c_str(),
      stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (kant::AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  if (argc != 3) return Usage();
  const std::string first = argv[1];
  if (first == "--report") return ReportPicture(argv[2]);
  if (first.rfind("--", 0) == 0) return Usage();
  return JobPicture(first, argv[2]);
}
