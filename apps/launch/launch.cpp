#include "apps/launch/launch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/launch/report_at_end.h"
#include "apps/launch/sim_keys_backend.h"
#include "apps/launch/sim_time.h"
#include "apps/launch/work_folder.h"
#include "platform/hw/real_clock.h"
#include "platform/hw/realtime.h"
#include "platform/hw/virtual_clock.h"
#include "platform/os/stop_signals.h"
#include "platform/tui/terminal.h"
#include "shell/program_files.h"
#include "sim/control_unit.h"
#include "sim/sim_line.h"
#include "sim/sim_settings.h"
#include "ui/application.h"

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
  const auto lookup = [](const char* name) -> const char* { return std::getenv(name); };
  // Installed, the program works in the user's own folder as if it lay there.
  std::string programPath = OwnProgramPath();
  std::string problem;
  if (!EnterInstalledWorkFolder(*parts.product, lookup, programPath, problem)) {
    std::fprintf(stderr, "%s: Arbeitsordner: %s\n", std::string(parts.product->name).c_str(),
                 problem.c_str());
    return 1;
  }
  const PortTable ports = PortTableFromEnvironment(lookup);
  const ClockKind clockKind = ChooseClock(lookup, ports);
  // Step timing is best without other processes in the way; without the
  // right to it the program runs all the same. Simulated time never waits,
  // and a process that never waits must not hold a core at real-time
  // priority.
  if (clockKind == ClockKind::kReal) RequestRealtimeScheduling();

  RealClock realClock;
  VirtualClock virtualClock;
  std::unique_ptr<ControlUnit> simulated;
  SimKeysBackend* keyedBackend = nullptr;

  ProgramEnvironment env;
  env.clock = clockKind == ClockKind::kVirtual ? static_cast<Clock*>(&virtualClock) : &realClock;
  env.ports = PortsForClock(ports, clockKind);
  env.programPath = programPath;
  env.environment = lookup;
  env.simLine = [&simulated, &keyedBackend, lookup](const ConfigValues& config, Clock& lineClock) {
    // Manual trials may set the machine's start position and faults; the
    // settings from the environment win over the configuration's travel.
    std::vector<std::string> problems;
    simulated = std::make_unique<ControlUnit>(SimSettingsForConfig(config, lookup, &problems));
    // Keys the simulated operator presses at a byte arrive with the
    // terminal's keys.
    if (keyedBackend != nullptr) keyedBackend->SetKeys(&simulated->Keys());
    return simulated->MakeLine(lineClock);
  };

  // The preview's estimate runs on a machine of its own, set up as the demo's
  // (configuration and KANT_SIM_* settings) but without the faults to inject
  // and counting its bytes instead of keeping them.
  env.estimateLine = [lookup](const ConfigValues& config, Clock& lineClock) {
    return MakeOwnUnitLine(EstimateSimSettings(config, lookup), lineClock);
  };

  // Ctrl-C, SIGTERM and SIGHUP end the program orderly (shell/program.h);
  // caught before the terminal is taken, so that ncurses leaves them to us.
  InstallStopSignals();

  int code = 0;
  {
    tui::TerminalBackend terminal(TerminalTooSmallText);
    if (!terminal.Start()) {
      std::fprintf(stderr, "%s: kein Terminal\n", std::string(parts.product->name).c_str());
      return 1;
    }
    SimKeysBackend backend(terminal);
    keyedBackend = &backend;
    env.backend = &backend;
    Program program(parts, env);
    code = program.Run();
    keyedBackend = nullptr;
  }
  // The terminal is restored; the record is written on every ending, a
  // signal's too.
  if (simulated != nullptr && !simulated->Settings().reportPath.empty()) {
    code = WriteReportAtEnd(*simulated, simulated->Settings().reportPath, parts.product->name, code,
                            stderr);
  }
  return code;
}

}  // namespace kant
