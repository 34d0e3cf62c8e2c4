// The run-time estimate: the run of "~S~tart" made on a simulated machine in
// virtual time, without the screen, on copies of the job, the settings and
// the run memory. The same code that drives the machine sends every byte, so
// ramps, tool changes, spindle delays and the reference runs are all in the
// figure; the virtual clock makes it take only as long as the computing.
// With manual tool changes every question is answered at once, so the
// operator's own time is not counted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/hw/clock.h"
#include "platform/hw/serial_line.h"
#include "run/run_context.h"

namespace kant {

// Makes the line to a machine to estimate on, for a configuration, timed on
// clock: a simulated control unit that counts its bytes instead of keeping
// them. The program gets it from its entry, which alone links the simulator.
using EstimateLineMaker =
    std::function<std::unique_ptr<SerialLine>(const ConfigValues& config, Clock& clock)>;

struct RunEstimate {
  bool made = false;       // false: no machine to run it on (no maker, or its link failed)
  bool refused = false;    // the checks of "~S~tart" refuse it (tool zero, working strokes)
  bool completed = false;  // the run reached its end (not abandoned, nothing to ask)
  Ticks duration = 0;      // from the first reference run to the end of the run
  int toolChanges = 0;     // times another tool (not the test pin) came into the collet
};

// What the estimate copies before it runs.
struct EstimateInput {
  const Product& product;
  const Job& job;
  const ConfigValues& config;
  const RuntimeValues& runtime;  // run range, scale, offset, clip, feeds
  const ToolTable& toolRows;
  const RunMemory& memory;  // the tool in the collet now
  bool toolsChanged = false;
  bool colletOpen = false;
};

// Checks tool zero and the working strokes and runs run, as "~S~tart" does, on
// a machine from makeLine; nothing of the input changes.
RunEstimate EstimateRun(const RunFunction& run, const EstimateInput& input,
                        const EstimateLineMaker& makeLine);

// The duration as "hh:mm:ss" (hours beyond 99 keep their digits).
std::string DurationText(Ticks duration);

}  // namespace kant
