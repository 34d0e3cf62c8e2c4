// The parts that only the drilling program has, put together in one place for
// the program entry and the whole-program tests: the drill file reader, the
// hole orders with the path optimisation and teach-in.
#pragma once

#include "shell/program.h"

namespace kant {

// The drilling program's parts. Its sorts share one path optimiser, owned by
// the functions that use it, so every copy of the parts stays usable on its
// own.
ProductParts DrillingParts();

}  // namespace kant
