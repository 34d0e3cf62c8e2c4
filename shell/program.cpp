#include "shell/program.h"

#include <unistd.h>

#include <cstdio>

#include "common/cp437.h"
#include "machine/manual_spindle.h"
#include "machine/port_message.h"
#include "platform/os/stop_signals.h"
#include "prep/panels_dialog.h"
#include "run/preview_window.h"
#include "run/run_steps.h"
#include "run/status_window.h"
#include "settings/config_file.h"
#include "settings/main_screen.h"
#include "settings/parameter_dialog.h"
#include "settings/settings_checks.h"
#include "settings/tool_dialogs.h"
#include "settings/tool_table.h"
#include "shell/main_values.h"
#include "shell/program_files.h"
#include "ui/commands.h"

namespace kant {

void RingBell() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

Program::Program(const ProductParts& parts, const ProgramEnvironment& environment)
    : parts_(parts), env_(environment) {}

Program::~Program() {
  if (!ended_ && ui_ != nullptr) ExitProgram(0);
}

int Program::Run() {
  try {
    const int code = StartUp();
    if (code >= 0) return code;
    CommandLoop();
    return ExitProgram(0);
  } catch (const StopRequest& stop) {
    // Thrown between two step bytes or in the wait for a key: the dialogs
    // and runs in between are left as they were.
    return EndOnSignal(stop.signal);
  }
}

// Returns an exit code when the start-up ends the program, else -1.
int Program::StartUp() {
  // There is no DOS version to check here; the step stays and passes.

  // The configuration lies next to the program under its base name; the tool
  // table and the jobs are found in the current directory.
  state_.configFile = ConfigFileFor(product(), env_.programPath);
  state_.toolFile = ToolFileFor(product());
  state_.jobFile = JobFileFor(product());
  state_.startDirectory = CurrentDirectory();

  ui_ = std::make_unique<OperatorApplication>(*env_.backend, product());

  if (!job_.store.SizeVectorStore(env_.memoryBudget)) {
    ui_->MessageBox(BoxKind::Stop, "Nicht genug Speicher! "_cp, "~A~bbruch");
    return EndEarly(1);
  }
  job_.store.AllocateVectorStore();
  ui_->ShowStartBox(job_.store.capacity());

  if (LoadConfigurationAtStart(*ui_, product(), state_.configFile, config_) == StartLoad::GaveUp) {
    return EndEarly(1);
  }
  if (LoadToolTableAtStart(*ui_, product(), state_.toolFile, toolRows_, job_.tools) ==
      StartLoad::GaveUp) {
    return EndEarly(1);
  }

  ui_->ShowNotice("Suche Verbindung zum Steuergerät..."_cp, "");
  Clock& clock = *env_.clock;
  LineMaker makeLine = DeviceLineMaker(
      env_.simLine ? SimLineMaker([this, &clock] { return env_.simLine(config_, clock); })
                   : SimLineMaker());
  port_ = std::make_unique<MachinePort>(clock, ui_->Tui(), env_.ports, std::move(makeLine));
  if (!port_->OpenMachinePort(config_.portSetting, config_.lineSpeedSetting)) {
    ui_->CloseNotice();
    ui_->MessageBox(BoxKind::Stop, PortFailureMessage(port_->Failure()), "~A~bbruch");
    return EndEarly(2);
  }
  machine_ = std::make_unique<MachineLink>(*port_, config_, runtime_, *ui_, product());
  machine_->motion.ResetMotion();
  // A line that hands its bytes over late (a USB adapter) slows every step:
  // the operator is told once, and the program runs all the same.
  ByteTime byteTime;
  const bool measured = port_->MeasureByteTime(byteTime);
  ui_->CloseNotice();
  if (measured && byteTime.Slow()) {
    ui_->MessageBox(BoxKind::Caution, SlowLineMessage(byteTime), "~O~k");
  }
  job_.store.ResetOrder();
  state_.jobFile.name = kNoJobName;
  state_.jobFile.extension = kNoJobExtension;

  DeriveSettings(*ui_, product(), port_->TopFeed(), config_.params, state_.jobFile, runtime_);
  ApplyMainValues(config_.main, runtime_);
  Command() = cmHauptmenu;
  return -1;
}

void Program::CommandLoop() {
  for (;;) {
    Dispatch(Command());
    // Without a terminal nobody can answer: the program ends as if asked to.
    if (ui_->Tui().GetBackend().Lost()) return;
    if (state_.quitRequested) {
      state_.quitRequested = ui_->MessageBox(BoxKind::Stop, "|Programm beenden?", "~J~a", "~N~ein");
      Command() = cmHauptmenu;
      if (state_.quitRequested) {
        // The next start takes the pin to be in the collet.
        PinIntoCollet();
        return;
      }
    }
  }
}

void Program::Dispatch(std::int16_t command) {
  switch (command) {
    case cmHauptmenu:
      ShowMainScreen();
      break;
    case cmLaden:
      LoadJob();
      break;
    case cmStart:
      if (CheckToolZero(*ui_, product(), config_, job_.tools, runtime_)) StartRun();
      Command() = cmHauptmenu;
      break;
    case cmOffset:
      if (CheckToolZero(*ui_, product(), config_, job_.tools, runtime_)) Offset();
      Command() = cmHauptmenu;
      break;
    case cmTools:
      // Loading or saving the tool table reopens the dialog.
      Command() = RunToolDataDialog(*ui_, product(), job_.tools, toolRows_, config_.main, runtime_);
      if (Command() == cmToolsSichern) {
        SaveToolTable(*ui_, product(), state_.toolFile, toolRows_, job_.tools);
        Command() = cmTools;
      } else if (Command() == cmToolsLaden) {
        PinIntoCollet();
        LoadToolTable(*ui_, product(), state_.toolFile, toolRows_, job_.tools);
        state_.toolsChanged = true;
        Command() = cmTools;
      } else {
        Command() = cmHauptmenu;
      }
      break;
    case cmNutzen:
      Panels();
      Command() = cmHauptmenu;
      break;
    case cmKonfig:
      ParameterDialog();
      break;
    case cmSpindel:
      if (machine_ != nullptr) {
        ManualSpindleControl(*ui_, machine_->motion, state_.colletOpen, ManualSpindleHeading(),
                             KeptToolText());
      }
      Command() = cmHauptmenu;
      break;
    case cmDosShell:
      DosShell();
      Command() = cmHauptmenu;
      break;
    case cmVorschau:
      Preview();
      Command() = cmHauptmenu;
      break;
    case cmEnde:
      state_.quitRequested = true;
      break;
    default:
      // Commands whose work is not here, and codes left over from dialogs
      // (10, 231), lead back to the main screen.
      Command() = cmHauptmenu;
      break;
  }
}

void Program::ShowMainScreen() {
  RefreshMainValues(state_, job_, runtime_, config_.main);
  MainScreenLimits limits;
  limits.workArea = {config_.workAreaX, config_.workAreaY};
  limits.noJobLoaded = state_.noJobLoaded;
  RunMainScreen(*ui_, config_.main, limits);
  ApplyMainValues(config_.main, runtime_);
}

void Program::LoadJob() {
  Command() = cmHauptmenu;
  if (!ui_->SelectFile(state_.jobFile)) return;
  PinIntoCollet();
  const bool loaded = parts_.loadJob && parts_.loadJob(*this);
  if (!loaded) {
    ForgetFailedJob(state_, job_);
    return;
  }
  state_.noJobLoaded = false;
  state_.panelsApplied = false;
  if (parts_.afterLoad) parts_.afterLoad(*this);
  state_.toolsChanged = true;
  Command() = cmTools;
}

void Program::ParameterDialog() {
  Command() = RunParameterDialog(*ui_, config_.params, port_->TopFeed());
  if (Command() == cmCancel) Command() = cmHauptmenu;
  if (Command() == cmKonfigLaden) {
    if (LoadConfiguration(*ui_, product(), state_.configFile, config_)) {
      DeriveSettings(*ui_, product(), port_->TopFeed(), config_.params, state_.jobFile, runtime_);
      ApplyMainValues(config_.main, runtime_);
      RestartMachineLink();
    }
    Command() = cmKonfig;
  }
  if (Command() == cmKonfigSichern) {
    SaveConfiguration(*ui_, product(), state_.configFile, config_);
    Command() = cmKonfig;
  }
  if (Command() != cmKonfig && Command() != cmCancel) {
    DeriveSettings(*ui_, product(), port_->TopFeed(), config_.params, state_.jobFile, runtime_);
    RestartMachineLink();
  }
}

void Program::Panels() {
  const WorkArea area{config_.workAreaX, config_.workAreaY};
  const auto dialog = [this, area](PanelValues& values) {
    return RunPanelsDialog(*ui_, values, PanelDialogLimits(panels_, area, state_.panelsApplied));
  };
  if (RunPanels(panels_, job_, runtime_, area, state_.panelsApplied, *ui_, dialog) &&
      parts_.afterPanels) {
    parts_.afterPanels(*this);
  }
}

void Program::Offset() {
  if (machine_ == nullptr) return;
  // Positioning and teach-in work with the pin, the collet closed on it.
  if (!PinIntoCollet()) return;
  std::unique_ptr<TeachIn> teach = parts_.teachIn ? parts_.teachIn(*this) : nullptr;
  OffsetCommand(OffsetContext{*ui_, *ui_, machine_->motion, machine_->reference, runtime_,
                              offsetMemory_, state_.colletOpen, teach.get()});
}

void Program::StartRun() {
  const RunFunction& run = runtime_.autoToolChange ? parts_.runAuto : parts_.runManual;
  if (!run || machine_ == nullptr) return;
  StatusWindow window(*ui_, job_.tools, toolRows_, state_.jobFile);
  RunContext context = ContextFor(window);
  run(context);
}

RunContext Program::ContextFor(RunDisplay& display) {
  return RunContext{product(),         job_,     config_.main, runtime_,   toolRows_,
                    *machine_,         *ui_,     display,      runMemory_, state_.toolsChanged,
                    state_.colletOpen, env_.bell};
}

bool Program::PinIntoCollet() {
  if (machine_ == nullptr) return false;
  StatusWindow window(*ui_, job_.tools, toolRows_, state_.jobFile);
  RunContext context = ContextFor(window);
  return ReturnKeptTool(context, runtime_.autoToolChange);
}

void Program::Preview() {
  const RunFunction& run = runtime_.autoToolChange ? parts_.runAuto : parts_.runManual;
  const PreviewEstimate estimate = [this, &run] {
    return EstimateRun(run,
                       EstimateInput{product(), job_, config_, runtime_, toolRows_, runMemory_,
                                     state_.toolsChanged, state_.colletOpen},
                       env_.estimateLine);
  };
  RunPreviewWindow(*ui_, PreviewInput{job_, runtime_, state_.jobFile, state_.noJobLoaded},
                   estimate);
}

void Program::DosShell() {
  ui_->SuspendScreen();
  // A stop signal while the command processor runs ends it; the main screen's
  // wait for the next event then ends the program.
  tui::Backend& backend = ui_->Tui().GetBackend();
  RunCommandProcessor(CommandProcessorPath(env_.environment),
                      [&backend] { return backend.StopSignal(); });
  ui_->ResumeScreen();
}

void Program::RestartMachineLink() {
  if (machine_ != nullptr) machine_->motion.ResetMotion();
}

int Program::ExitProgram(int code) {
  // Every end with the port open, on "~E~nde" as on a signal, leaves the
  // machine safe where it stands: the spindle stopped after its run-down and
  // motion enable off, whatever a dialog or a run left turning.
  if (machine_ != nullptr) machine_->motion.SafeStop();
  if (port_ != nullptr) port_->CloseMachinePort();
  if (!state_.startDirectory.empty() && ::chdir(state_.startDirectory.c_str()) != 0) {
    // The directory may have gone meanwhile; the program ends all the same.
  }
  return EndEarly(code);
}

int Program::EndOnSignal(int signal) { return ExitProgram(128 + signal); }

int Program::EndEarly(int code) {
  machine_.reset();
  port_.reset();
  job_.store.FreeVectorStore();
  ui_.reset();
  ended_ = true;
  return code;
}

}  // namespace kant
