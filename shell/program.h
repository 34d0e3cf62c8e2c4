// A whole program: the start-up in its fixed order, the command loop over the
// command codes, and the orderly end with its exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/product.h"
#include "job/job.h"
#include "machine/machine_link.h"
#include "machine/port_table.h"
#include "machine/serial_driver.h"
#include "platform/hw/clock.h"
#include "platform/tui/backend.h"
#include "prep/panels.h"
#include "run/offset_command.h"
#include "run/run_context.h"
#include "run/run_estimate.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "shell/command_processor.h"
#include "shell/program_state.h"
#include "ui/application.h"

namespace kant {

class Program;

// The parts that only one of the two programs has; its entry fills them in.
struct ProductParts {
  const Product* product = nullptr;
  // Reads the job file named by the job record into the job; true on success.
  std::function<bool(Program&)> loadJob;
  // Orders a job that has just been loaded (the drilling program's hole order).
  std::function<void(Program&)> afterLoad;
  // Orders the job after panels were made.
  std::function<void(Program&)> afterPanels;
  // Teach-in for one Offset command (drilling program); empty: the Offset
  // command has no "~T~each".
  std::function<std::unique_ptr<TeachIn>(Program&)> teachIn;
  // The job run of "~S~tart", with the automatic tool changer and with
  // manual tool changes (the setting autoWw chooses).
  RunFunction runAuto;
  RunFunction runManual;
};

// Makes the line to the simulated control unit for a configuration.
using SimLineFactory =
    std::function<std::unique_ptr<SerialLine>(const ConfigValues& config, Clock& clock)>;

// Writes the bell character 07h to the standard output.
void RingBell();

// What a program runs on.
struct ProgramEnvironment {
  tui::Backend* backend = nullptr;
  Clock* clock = nullptr;
  PortTable ports = DefaultPortTable();
  SimLineFactory simLine;  // serves "sim" entries of the port table
  std::string programPath;
  EnvironmentLookup environment = [](const char*) -> const char* { return nullptr; };
  std::int64_t memoryBudget = kDefaultMemoryBudget;
  // Rings the terminal's bell (at the end of a completed routing run).
  std::function<void()> bell = RingBell;
  // The machine the preview's run-time estimate runs the job on (a simulated
  // control unit that counts its bytes); empty: the preview shows no time.
  EstimateLineMaker estimateLine;
};

class Program {
 public:
  Program(const ProductParts& parts, const ProgramEnvironment& environment);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts, runs the command loop until the operator ends the program, and
  // ends; returns the exit code: 0 normal end, 1 not enough memory or the
  // settings given up at start, 2 the machine port not usable, 128 + the
  // signal's number when a stop signal ended it (SIGINT, SIGTERM, SIGHUP).
  int Run();

  const Product& product() const { return *parts_.product; }
  OperatorApplication& ui() { return *ui_; }
  Job& job() { return job_; }
  ConfigValues& config() { return config_; }
  RuntimeValues& runtime() { return runtime_; }
  ToolTable& toolRows() { return toolRows_; }
  ProgramState& state() { return state_; }
  MachinePort* port() { return port_.get(); }
  // The machine link above the port; there once the port is open.
  MachineLink* machine() { return machine_.get(); }
  // What the Offset command keeps between its runs.
  OffsetMemory& offsetMemory() { return offsetMemory_; }

 private:
  int StartUp();
  void CommandLoop();
  void Dispatch(std::int16_t command);
  void ShowMainScreen();
  void LoadJob();
  void ParameterDialog();
  void Panels();
  void Offset();
  void StartRun();
  // What a run works on, shown on display.
  RunContext ContextFor(RunDisplay& display);
  // Before a command that takes the pin to be in the collet (a load, the
  // Offset command, the end): a tool left in the collet goes back to its
  // place, or the operator takes it out by hand, and an open collet closes
  // on the pin. False when the collet stays open (nothing may move).
  bool PinIntoCollet();
  void DosShell();
  void Preview();
  void RestartMachineLink();
  std::int16_t& Command() { return ui_->nextCommand; }
  // Ends the program: stops the spindle and switches motion enable off where
  // the machine stands, closes the port, makes the start directory current
  // again, frees the store and closes the operator interface.
  int ExitProgram(int code);
  // The early endings of the start-up: only what exists at that point.
  int EndEarly(int code);
  // The end on a stop signal, wherever the program was: the orderly end,
  // with the exit code 128 + the signal.
  int EndOnSignal(int signal);

  ProductParts parts_;
  ProgramEnvironment env_;
  ProgramState state_;
  RunMemory runMemory_;
  ConfigValues config_;
  RuntimeValues runtime_;
  ToolTable toolRows_;
  Job job_;
  PanelState panels_;
  OffsetMemory offsetMemory_;
  std::unique_ptr<OperatorApplication> ui_;
  std::unique_ptr<MachinePort> port_;
  std::unique_ptr<MachineLink> machine_;
  bool ended_ = false;
};

}  // namespace kant
