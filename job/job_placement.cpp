/*
 * Takes the job's extents in file units through scale and work offset to machine millimetres, then
 * checks them against the clip window and shows the operator a hint box when the job reaches
 * outside it.
 */
#include "job/job_placement.h"

#include <algorithm>
#include <string>

#include "common/numbers.h"

namespace kant {

MachineExtents PlacedExtents(const Job& job, const RuntimeValues& runtime) {
  const auto place = [&runtime](double a, double b, double scale, double offsetMil, double& lo,
                                double& hi) {
    const double u = a * runtime.mmPerFileUnit * scale + MilToMm(offsetMil);
    const double v = b * runtime.mmPerFileUnit * scale + MilToMm(offsetMil);
    lo = std::min(u, v);
    hi = std::max(u, v);
  };
  MachineExtents e;
  place(job.extents.minX, job.extents.maxX, runtime.scaleX, runtime.offsetXMil, e.x0, e.x1);
  place(job.extents.minY, job.extents.maxY, runtime.scaleY, runtime.offsetYMil, e.y0, e.y1);
  return e;
}

bool JobInsideClip(const Job& job, const RuntimeValues& runtime) {
  // With no points the extents hold only Load's start values, so an empty job always passes.
  if (job.count == 0) return true;
  const MachineExtents e = PlacedExtents(job, runtime);
  return e.x0 >= 0.0 && e.y0 >= 0.0 && e.x1 <= MilToMm(runtime.clipXMil) &&
         e.y1 <= MilToMm(runtime.clipYMil);
}

void ShowPlacement(const Job& job, const RuntimeValues& runtime, Operator& op,
                   std::string_view heading) {
  if (JobInsideClip(job, runtime)) return;
  const MachineExtents e = PlacedExtents(job, runtime);
  // '|' splits the box's rows, so the extents follow the heading's own rows.
  op.MessageBox(BoxKind::Hint,
                std::string(heading) + "|X " + FixedText(e.x0, 0, 1) + " bis " +
                    FixedText(e.x1, 0, 1) + "|Y " + FixedText(e.y0, 0, 1) + " bis " +
                    FixedText(e.y1, 0, 1) + "|Offset anpassen",
                "~O~k");
}

}  // namespace kant
