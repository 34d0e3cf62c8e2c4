// The times of a line's steps, computed instead of waited for: what
// ControlProtocol::StepLine does on a line that paces its bytes on the
// program's own clock, when nothing stops the line. Each step waits its ramp
// wait plus one tick after the step before, and no sooner than the line is
// free of the byte before; a step that comes later than the restart interval
// restarts the ramp. The steady part between the ramps is computed at once.
#pragma once

#include <cstdint>

#include "machine/step_ramp.h"
#include "platform/hw/clock.h"
#include "platform/hw/serial_line.h"

namespace kant {

struct LineTiming {
  Ticks lastStep = 0;          // when the last step's byte goes out
  Ticks lastBoth = 0;          // when the last step on both axes goes out (0: none)
  std::int32_t bothSteps = 0;  // steps on both axes
};

// The line of n main-axis steps with the minor axis following at slope (0 to
// 1), starting at now on a line paced as given.
LineTiming TimeLine(std::int32_t n, double slope, const RampRecord& ramp, Ticks now,
                    const LinePacing& pacing);

}  // namespace kant
