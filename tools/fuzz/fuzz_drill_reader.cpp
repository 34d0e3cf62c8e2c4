// Fuzzing the drill file reader with any text as a drill file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "job/drill_reader.h"
#include "tests/support/scripted_operator.h"
#include "tools/fuzz/job_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kant;
  Job job;
  job.store.SizeVectorStore(64013);  // the smallest store, 4000 records, fills soonest
  job.store.AllocateVectorStore();
  ToolTable rows;
  rows[3].name = "07";
  rows[9].name = "--";
  RuntimeValues runtime;
  ScriptedOperator op(ScriptedOperator::BoxDefault::FirstButton);  // reads to the end
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LoadDrillText(job, text, rows, runtime, op);
  CheckLoadedJob(job);
  CheckBoxTexts(op);
  // Holes are written by the reader only up to the job count.
  for (RecordNumber i = job.count + 1; i <= job.store.capacity(); ++i) {
    const Vector& v = job.store.Record(i);
    if (v.x != 0 || v.y != 0 || v.tool != 0) __builtin_trap();
  }
  return 0;
}
