// Starts a program on the real terminal, the real clock and the machine port
// of the environment; "sim" entries of the port table get the simulated
// control unit.
#pragma once

#include "shell/program.h"

namespace kant {

// Returns the program's exit code.
int LaunchOnTerminal(const ProductParts& parts);

}  // namespace kant
