#include "apps/launch/launch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hw/real_clock.h"
#include "platform/hw/realtime.h"
#include "platform/tui/terminal.h"
#include "shell/program_files.h"
#include "sim/control_unit.h"
#include "sim/sim_settings.h"

namespace kant {

int LaunchOnTerminal(const ProductParts& parts) {
  int columns = 0;
  int rows = 0;
  if (tui::TerminalSize(columns, rows)) {
    const std::string tooSmall = TerminalTooSmallText(columns, rows);
    if (!tooSmall.empty()) {
      std::fprintf(stderr, "%s\n", tooSmall.c_str());
      return 1;
    }
  }
  // Step timing is best without other processes in the way; without the
  // right to it the program runs all the same.
  RequestRealtimeScheduling();

  RealClock clock;
  std::unique_ptr<ControlUnit> simulated;
  const auto lookup = [](const char* name) -> const char* { return std::getenv(name); };

  ProgramEnvironment env;
  env.clock = &clock;
  env.ports = PortTableFromEnvironment(lookup);
  env.programPath = OwnProgramPath();
  env.environment = lookup;
  env.simLine = [&simulated, lookup](const ConfigValues& config, Clock& lineClock) {
    std::vector<std::string> problems;
    SimSettings settings = SimSettingsFromEnvironment(SimSettings{}, lookup, &problems);
    ApplyConfig(settings, config);
    // Manual trials may set the machine's start position and faults; the
    // settings from the environment win over the configuration's travel.
    settings = SimSettingsFromEnvironment(settings, lookup, &problems);
    simulated = std::make_unique<ControlUnit>(settings);
    return simulated->MakeLine(lineClock);
  };

  int code = 0;
  {
    tui::TerminalBackend backend;
    if (!backend.Start()) {
      std::fprintf(stderr, "%s: kein Terminal\n", std::string(parts.product->name).c_str());
      return 1;
    }
    env.backend = &backend;
    Program program(parts, env);
    code = program.Run();
  }
  if (simulated != nullptr && !simulated->Settings().reportPath.empty()) {
    simulated->WriteReport(simulated->Settings().reportPath);
  }
  return code;
}

}  // namespace kant
