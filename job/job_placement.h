// Where a loaded job lands on the machine: its extents in file units taken
// through the scale factors and the work offset. The runs leave out every
// point outside the clip window, so both programs tell the operator after a
// load when the job does not lie wholly inside it.
#pragma once

#include <string_view>

#include "job/job.h"
#include "settings/runtime.h"
#include "ui/operator.h"

namespace kant {

// The job's extents on the machine, in mm.
struct MachineExtents {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};
MachineExtents PlacedExtents(const Job& job, const RuntimeValues& runtime);

// True when every point of the job lies inside the clip window (0 to the
// clip limits); an empty job does.
bool JobInsideClip(const Job& job, const RuntimeValues& runtime);

// Says so in a hint box when the job does not lie wholly inside the clip
// window, with its extents on the machine; heading is the box's first two
// rows ("Fräswege nicht ganz|im Clip-Fenster:").
void ShowPlacement(const Job& job, const RuntimeValues& runtime, Operator& op,
                   std::string_view heading);

}  // namespace kant
