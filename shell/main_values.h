// The exchange between the main screen's values and their runtime form.
#pragma once

#include "job/job.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "shell/program_state.h"

namespace kant {

// Fills the main screen's counters, extents and job name from the job and
// the runtime values, before the main screen is shown.
void RefreshMainValues(const ProgramState& state, const Job& job, const RuntimeValues& runtime,
                       MainValues& main);

// After a load that failed no job is loaded, whatever the reader left in the
// store: the main screen shows no file name, no count and no extents (the
// start values of a reading that found no hole would show an inverted clip).
// The directory of the job file stays, so that the next file selection opens
// where the failed file lies.
void ForgetFailedJob(ProgramState& state, Job& job);

// Takes the main screen's values over into the runtime values: scale, work
// offset and clip window in mil, the vector range, the Z surface.
void ApplyMainValues(MainValues& main, RuntimeValues& runtime);

}  // namespace kant
