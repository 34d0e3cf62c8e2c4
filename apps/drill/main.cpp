// Bohrkant: drills Excellon drill files.
#include "apps/drill/drilling_parts.h"
#include "apps/launch/launch.h"
#include "apps/launch/program_help.h"

// The parts are built before the command line is checked, because the help text comes from the
// product they name.
int main(int argc, char** argv) {
  const kant::ProductParts parts = kant::DrillingParts();
  int code = 0;
  // A --help, --version or any other argument ends the program here with its exit code, before the
  // terminal or a port is opened.
  if (kant::ProgramCommandLineEnds(*parts.product, argc, argv, code)) return code;
  return kant::LaunchOnTerminal(parts);
}
