// Fraskant: mills HPGL plot files.
#include "apps/launch/launch.h"
#include "apps/launch/program_help.h"
#include "apps/route/routing_parts.h"

// The command line is answered from the product alone, so help and version never open the terminal
// or a port.
int main(int argc, char** argv) {
  const kant::ProductParts parts = kant::RoutingParts();
  int code = 0;
  if (kant::ProgramCommandLineEnds(*parts.product, argc, argv, code)) return code;
  return kant::LaunchOnTerminal(parts);
}
