// Fraskant: mills HPGL plot files.
#include "apps/launch/launch.h"
#include "apps/route/routing_parts.h"

int main() { return kant::LaunchOnTerminal(kant::RoutingParts()); }
