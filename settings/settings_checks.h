// Turning the settings into the runtime values, with the speed-consistency
// check, and the tool-zero and working-stroke check before the machine moves.
#pragma once

#include <cstdint>

#include "common/product.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

// The fastest feed before the machine port is opened, mm/min.
inline constexpr std::int32_t kDefaultTopFeed = 5600;

// Bounds the parameter settings in place (topFeed is the fastest feed the
// machine port allows), shows the speed-consistency message when the ramp
// start feeds contradict the maximum or reference feeds, sets the job file's
// directory and mask, and fills the runtime values derived from the settings.
void DeriveSettings(Operator& op, const Product& product, std::int32_t topFeed,
                    ParameterValues& params, FileSpec& jobFile, RuntimeValues& runtime);

// The machine positions in steps (runtime.positionSteps) and the tool zero
// (runtime.toolZeroMil); then whether the tool zero and every job tool's
// working stroke fit the Z stroke, with a message for each that does not.
// Uses runtime.zSurfaceMm as the Z surface. True when the machine may move.
bool CheckToolZero(Operator& op, const Product& product, const ConfigValues& config,
                   const JobToolList& slots, RuntimeValues& runtime);

}  // namespace kant
