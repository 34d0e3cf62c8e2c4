// Fuzzing the plot file reader with any text as a plot file. The first byte
// chooses the chord angle setting (-60 to 60 degrees), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "job/plot_reader.h"
#include "tests/support/scripted_operator.h"
#include "tools/fuzz/job_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kant;
  if (size == 0) return 0;
  Job job;
  job.store.SizeVectorStore(64013);  // the smallest store, 4000 records, fills soonest
  job.store.AllocateVectorStore();
  ToolTable rows;
  rows[2].name = " 1";
  rows[5].name = "x";
  RuntimeValues runtime;
  runtime.chordAngle = static_cast<int>(data[0] % 121) - 60;
  ScriptedOperator op(ScriptedOperator::BoxDefault::FirstButton);  // reads to the end
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  LoadPlotText(job, text, rows, runtime, op);
  CheckLoadedJob(job);
  CheckBoxTexts(op);
  for (RecordNumber i = job.count + 1; i <= job.store.capacity(); ++i) {
    const Vector& v = job.store.Record(i);
    if (v.x != 0 || v.y != 0 || v.tool != 0) __builtin_trap();
  }
  if (runtime.lastVector != job.count) __builtin_trap();
  return 0;
}
