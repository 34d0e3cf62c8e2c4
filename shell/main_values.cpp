#include "shell/main_values.h"

#include <algorithm>

#include "common/file_names.h"
#include "common/numbers.h"

namespace kant {
namespace {

std::string JobName(const FileSpec& job) {
  // The screen has twelve cells for the name; longer Linux names are cut for
  // display only.
  std::string text = ShownFileName(job.name + job.extension);
  if (text.size() > 12) text.resize(12);
  return text;
}

}  // namespace

void RefreshMainValues(const ProgramState& state, const Job& job, const RuntimeValues& runtime,
                       MainValues& main) {
  main.jobNameText = JobName(state.jobFile);
  main.offsetX = MilToMm(runtime.offsetXMil);
  main.offsetY = MilToMm(runtime.offsetYMil);
  main.gesamt = job.count;
  main.fertig = job.doneCount;
  if (state.noJobLoaded) {
    main.vektorenVon = 0;
    main.vektorenBis = 0;
  } else {
    main.vektorenVon = runtime.firstVector;
    main.vektorenBis = runtime.lastVector;
  }
  // A board drawn below or left of the origin (KiCad's Y runs downwards, so
  // its Gerbers have negative Y) shows its minus.
  const double m = runtime.mmPerFileUnit;
  main.xMinText = SignedZeroPaddedFixed(job.extents.minX * m, 3, 2);
  main.yMinText = SignedZeroPaddedFixed(job.extents.minY * m, 3, 2);
  main.xMaxText = SignedZeroPaddedFixed(job.extents.maxX * m, 3, 2);
  main.yMaxText = SignedZeroPaddedFixed(job.extents.maxY * m, 3, 2);
}

void ForgetFailedJob(ProgramState& state, Job& job) {
  state.noJobLoaded = true;
  state.jobFile.name = kNoJobName;
  state.jobFile.extension = kNoJobExtension;
  job.count = 0;
  job.doneCount = 0;
  job.extents = JobExtents{};
}

void ApplyMainValues(MainValues& main, RuntimeValues& runtime) {
  if (main.vektorenVon == 0 && main.gesamt > 0) main.vektorenVon = 1;
  if (main.vektorenBis < main.vektorenVon) main.vektorenBis = main.vektorenVon;
  runtime.scaleX = main.scaleX;
  runtime.scaleY = main.scaleY;
  runtime.offsetXMil = MmToMil(main.offsetX);
  runtime.offsetYMil = MmToMil(main.offsetY);
  runtime.clipXMil = MmToMil(main.clipX);
  runtime.clipYMil = MmToMil(main.clipY);
  // The range is kept in 16 bits, as the store's record numbers are.
  runtime.firstVector = std::clamp(main.vektorenVon, 0, kMaxCapacity);
  runtime.lastVector = std::clamp(main.vektorenBis, 0, kMaxCapacity);
  runtime.zSurfaceMm = main.platte + main.unterlage - 0.5;
}

}  // namespace kant
