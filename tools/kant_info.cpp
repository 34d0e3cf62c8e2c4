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
#include <string_view>

#include "common/cp437.h"
#include "common/product.h"
#include "job/drill_reader.h"
#include "job/job.h"
#include "job/plot_reader.h"
#include "settings/config_file.h"
#include "settings/runtime.h"
#include "settings/settings_checks.h"
#include "settings/tools.h"
#include "shell/main_values.h"
#include "tests/support/scripted_operator.h"
#include "ui/file_spec.h"

namespace {

// A path split into the directory (with its '/'), the name and the extension.
kant::FileSpec SpecOf(const std::string& path, std::string mask) {
  kant::FileSpec spec;
  spec.mask = std::move(mask);
  const std::size_t slash = path.rfind('/');
  spec.directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    spec.extension = file.substr(dot);
    file.resize(dot);
  }
  spec.name = file;
  return spec;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kant;
  if (argc != 3) {
    std::fprintf(stderr, "usage: kant-info JOBFILE CONFIGFILE\n");
    return 2;
  }
  const FileSpec configFile = SpecOf(argv[2], "*.*");
  const std::string kind = Upper(configFile.extension);
  if (kind != ".DCF" && kind != ".RCF") {
    std::fprintf(stderr, "kant-info: %s is neither a .DCF nor an .RCF configuration file\n",
                 argv[2]);
    return 2;
  }
  const Product& product = kind == ".DCF" ? kDrillingProduct : kRoutingProduct;

  ConfigValues config;
  if (!ReadConfiguration(configFile, true, product, config)) {
    std::fprintf(stderr, "kant-info: cannot read the configuration file %s\n", argv[2]);
    return 2;
  }
  ScriptedOperator op(ScriptedOperator::BoxDefault::FirstButton);
  RuntimeValues runtime;
  FileSpec jobFile;
  DeriveSettings(op, product, kDefaultTopFeed, config.params, jobFile, runtime);
  ApplyMainValues(config.main, runtime);
  jobFile = SpecOf(argv[1], jobFile.mask);
  op.calls.clear();  // only what the reader shows

  Job job;
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  const ToolTable rows;
  const bool ok = product.drilling() ? LoadDrillFile(job, jobFile, rows, runtime, op)
                                     : LoadPlotFile(job, jobFile, rows, runtime, op);

  std::array<unsigned, kToolSlots> perSlot{};
  unsigned cutting = 0;
  for (unsigned i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(static_cast<std::uint16_t>(i));
    ++perSlot[v.tool & vector_bits::kSlotMask];
    if ((v.tool & vector_bits::kPenDown) != 0) ++cutting;
  }
  if (product.drilling()) {
    std::printf("holes: %u\n", static_cast<unsigned>(job.count));
  } else {
    std::printf("vectors: %u\ncutting: %u\n", static_cast<unsigned>(job.count), cutting);
  }
  for (unsigned slot = 0; slot < kToolSlots; ++slot) {
    if (perSlot[slot] == 0) continue;
    std::string name = job.tools[slot].name;
    std::replace(name.begin(), name.end(), ' ', '0');  // " 1" is tool 01
    std::printf("tool %s: %u\n", name.c_str(), perSlot[slot]);
  }
  const double mm = runtime.mmPerFileUnit;
  std::printf("extent_mm: %.3f %.3f %.3f %.3f\n", job.extents.minX * mm, job.extents.maxX * mm,
              job.extents.minY * mm, job.extents.maxY * mm);
  for (const ScriptedOperator::Call& box : op.Boxes()) {
    std::string text = Cp437ToUtf8(box.text);
    std::replace(text.begin(), text.end(), '|', ' ');
    std::printf("message: %s\n", text.c_str());
  }
  return ok ? 0 : 1;
}
