// Bohrkant: drills Excellon drill files.
#include "apps/drill/drilling_parts.h"
#include "apps/launch/launch.h"

int main() { return kant::LaunchOnTerminal(kant::DrillingParts()); }
