// Fast simulated time: with KANT_SIM_TIME=fast and a simulated control unit
// in the port table, the program runs on the virtual clock, so every wait
// (step timing, spindle run-up, pauses) passes at once and a whole job on the
// simulated machine takes seconds. Without the variable the real clock runs.
#pragma once

#include "machine/port_table.h"

namespace kant {

enum class ClockKind { kReal, kVirtual };

// The clock the program runs on, from KANT_SIM_TIME (through lookup) and the
// port table: kVirtual only for the value "fast" and at least one "sim"
// entry.
ClockKind ChooseClock(const EnvLookup& lookup, const PortTable& ports);

// The port table the program gets on that clock: on the virtual clock the
// device entries are left out, so that a real machine is never stepped by a
// clock that does not wait.
PortTable PortsForClock(PortTable ports, ClockKind clock);

}  // namespace kant
