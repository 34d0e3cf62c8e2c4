// The parts that only the routing program has, put together in one place for
// the program entry and the whole-program tests: the plot file reader and the
// order after panels.
#pragma once

#include "shell/program.h"

namespace kant {

ProductParts RoutingParts();

}  // namespace kant
