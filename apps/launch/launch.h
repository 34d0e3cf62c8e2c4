// Starts a program on the real terminal, the real clock and the machine port
// of the environment; "sim" entries of the port table get the simulated
// control unit, whose scheduled keys (KANT_SIM_KEYS) arrive with the
// terminal's keys. With KANT_SIM_TIME=fast and a "sim" entry the program runs
// on the virtual clock instead (apps/launch/sim_time.h).
#pragma once

#include "shell/program.h"

namespace kant {

// Returns the program's exit code.
int LaunchOnTerminal(const ProductParts& parts);

}  // namespace kant
