// The picture of a loaded job as the run would place it on the machine: each
// point at file coordinate x unit x scale + offset, in mm, the clip window and
// the machine's zero lines. Drill jobs: the holes as circles, coloured per
// tool, of the tool's diameter where the file states it. Plot jobs: the
// vectors as lines, cutting moves coloured per tool, travels grey and dashed.
// Points outside the clip window (which the run leaves out) are light grey.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/product.h"
#include "job/job.h"
#include "settings/runtime.h"

namespace kant {

// The drill diameters (mm) that the tool definitions of a drill file state
// ("T1C0.8", "T01F00S00C0.0315"), by tool number, converted from the file's
// unit (METRIC/M71 or INCH/M72; inch when it names none, as Excellon does).
std::map<int, double> DrillToolDiameters(std::string_view fileText);

// The SVG document of the job: title above, legend at the right (per tool its
// holes or cutting moves, travels and clipped points).
std::string JobSvg(const Job& job, const RuntimeValues& runtime, const Product& product,
                   const std::map<int, double>& diametersMm, const std::string& title);

}  // namespace kant
