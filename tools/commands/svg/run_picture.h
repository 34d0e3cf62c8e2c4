// The picture of a run on the simulated machine from its record: the holes
// drilled (coloured per tool, as in the job's picture), the stretches milled
// (coloured by depth), the errors marked with a red cross, and a legend with
// the record's summary. Steps are drawn as nominal mil (0.0254 mm).
#pragma once

#include <string>

#include "sim/sim_report.h"

namespace kant {

std::string RunSvg(const SimRecord& record, const std::string& title);

}  // namespace kant
