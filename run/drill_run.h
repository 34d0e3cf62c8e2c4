// The drilling run: drills the holes of the run range in job order, changes
// tools as the holes require (automatically from the magazine, or by asking
// the operator), skips clipped and repeated holes, and leaves the resume
// point, the done counter, the tool in the collet and the tool paths for the
// next run.
#pragma once

#include "run/run_context.h"

namespace kant {

// With the automatic tool changer: every tool is checked at the sensor when
// it goes back, and a completed run ends with the test pin in the collet.
void DrillRun(RunContext& c);

// With manual tool changes: the operator takes the tool out and puts the next
// one in; a completed run leaves the last tool clamped for the next run.
void DrillRunManual(RunContext& c);

}  // namespace kant
