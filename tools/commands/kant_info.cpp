// kant-info: what a job file holds, read as the program reads it.
//
//   kant-info JOBFILE CONFIGFILE
//
// The configuration file's kind chooses the reader: a .DCF file the drill
// file reader, an .RCF file the plot file reader; its coordinate unit, chord
// angle and clip window are used as the program uses them. Every box is
// answered with its first button ("~W~eiter": go on). Prints "name: value"
// lines:
//
//   holes: N                      drill files: the holes read
//   vectors: N / cutting: N       plot files: the points read, the cutting moves
//   tool NN: N                    per used job tool slot, NN its name
//   without_tool: N               the holes (drill files) or cutting moves (plot
//                                 files) without a tool (slot 0), which no run
//                                 works; only when there are any
//   extent_mm: XMIN XMAX YMIN YMAX  the file's coordinates in mm, before scale
//                                 and offset
//   message: TEXT                 every box the reader showed, UTF-8, '|' as blank
//
// Exit code 0 when the job was read, 1 when the reader gave up, 2 when the
// arguments or the configuration file cannot be used.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "job/job.h"
#include "tools/commands/job_load.h"
#include "ui/batch_operator.h"

namespace {

constexpr kant::CommandHelp kHelp{
    "kant-info", "JOBDATEI KONFIGDATEI\n",
    "Liest eine Bohrdatei (mit einer .DCF-Konfiguration) oder eine Plotdatei (mit einer\n"
    ".RCF-Konfiguration) so, wie das Programm sie liest, mit Koordinateneinheit,\n"
    "Kreisbogenwinkel und Clip-Fenster der Konfiguration, und gibt Zeilen \"name: wert\" aus:\n"
    "  holes, vectors, cutting  Bohrungen, Punkte, Fräsbewegungen\n"
    "  tool NN                  je belegtem Werkzeugplatz\n"
    "  without_tool             ohne Werkzeug (werden nicht bearbeitet)\n"
    "  extent_mm                Ausdehnung der Datei in mm (X min max, Y min max)\n"
    "  message                  jede Meldung des Lesers\n"
    "\n"
    "Exit-Codes: 0 gelesen, 1 der Leser hat aufgegeben,\n"
    "2 Befehlszeile oder Konfigurationsdatei unbrauchbar.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace kant;
  if (AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  if (argc != 3) return UsageError(kHelp);
  // The reader's boxes are answered "go on" and printed after the figures.
  std::vector<std::string> messages;
  BatchOperator op(BatchOperator::Rule::FirstButton,
                   [&messages](const std::string& text) { messages.push_back(OneLine(text)); });
  ToolJob loaded;
  std::string problem;
  const ToolJobLoad result = LoadToolJob(argv[1], argv[2], op, loaded, problem);
  if (result == ToolJobLoad::kUnusableConfig) {
    std::fprintf(stderr, "kant-info: %s\n", problem.c_str());
    return 2;
  }
  const Job& job = loaded.job;

  const bool routing = loaded.product->routing();
  std::array<unsigned, kToolSlots> perSlot{};
  unsigned cutting = 0;
  unsigned withoutTool = 0;
  for (RecordNumber i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(i);
    ++perSlot[v.tool & vector_bits::kSlotMask];
    if ((v.tool & vector_bits::kPenDown) != 0) ++cutting;
    if (WithoutTool(v, routing)) ++withoutTool;
  }
  if (loaded.product->drilling()) {
    std::printf("holes: %u\n", static_cast<unsigned>(job.count));
  } else {
    std::printf("vectors: %u\ncutting: %u\n", static_cast<unsigned>(job.count), cutting);
  }
  // Slot 0 is no tool: the points before the first tool selection.
  for (unsigned slot = 1; slot < kToolSlots; ++slot) {
    if (perSlot[slot] == 0) continue;
    std::string name = job.tools[slot].name;
    std::replace(name.begin(), name.end(), ' ', '0');  // " 1" is tool 01
    std::printf("tool %s: %u\n", name.c_str(), perSlot[slot]);
  }
  if (withoutTool > 0) std::printf("without_tool: %u\n", withoutTool);
  const double mm = loaded.runtime.mmPerFileUnit;
  std::printf("extent_mm: %.3f %.3f %.3f %.3f\n", job.extents.minX * mm, job.extents.maxX * mm,
              job.extents.minY * mm, job.extents.maxY * mm);
  for (const std::string& text : messages) std::printf("message: %s\n", text.c_str());
  return result == ToolJobLoad::kRead ? 0 : 1;
}
