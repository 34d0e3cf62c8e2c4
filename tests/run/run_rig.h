// A run on the simulated control unit and the virtual clock, with the
// operator application on the headless screen: the job, the settings, the
// machine link and the run context of one program, and an operator who
// answers every box and dialog of a run by what it shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "machine/machine_link.h"
#include "platform/hw/virtual_clock.h"
#include "platform/tui/headless.h"
#include "run/run_context.h"
#include "sim/control_unit.h"
#include "tests/machine/sim_machine.h"
#include "tests/support/recording_display.h"
#include "ui/application.h"

namespace kant::test {

struct RigHole {
  std::int32_t x, y;  // mil
  int tool;           // job slot
};

class RunRig {
 public:
  // How the operator answers the interruption box ("UNTERBRECHUNG").
  enum class OnInterruption { Abandon, GoOn };

  RunRig(const Product& product, SimSettings settings, const std::vector<RigHole>& holes)
      : unit(std::move(settings)),
        ui(backend, product),
        port(clock, unit.Keys(), SimPortTable(),
             [this](const PortEntry&) { return unit.MakeLine(clock); }),
        link(port, config, runtime, ui, product),
        context{product, job,     config.main, runtime,      rows,       link,
                ui,      display, memory,      toolsChanged, colletOpen, [this] { ++bells; }} {
    runtime = SimRuntimeValues(unit.Settings());
    config.main.platte = 1.6;
    config.main.unterlage = 2.0;
    runtime.zSurfaceMm = 3.1;
    job.store.SizeVectorStore();
    job.store.AllocateVectorStore();
    std::uint16_t r = 0;
    for (const RigHole& h : holes) {
      job.store.SetRecord(++r, Vector{h.x, h.y, static_cast<std::uint8_t>(h.tool)});
      JobTool& slot = job.tools[static_cast<std::size_t>(h.tool)];
      if (h.tool != 0 && slot.name == kFreeToolName) {
        slot.name = (h.tool < 10 ? "0" : "") + std::to_string(h.tool);
        slot.firstIndex = r;
        slot.values.extraStroke = 0.4;  // 2.0 mm in all: 79 steps
        slot.values.feed = 600;
        slot.values.spindle = 30000 + 2000 * h.tool;
      }
    }
    job.count = r;
    job.store.ResetOrder();
    runtime.firstVector = 1;
    runtime.lastVector = r;
    std::uint8_t speed = 2;
    opened = port.OpenMachinePort(0, speed);
    link.motion.ResetMotion();
    backend.SetIdleHook([this](tui::HeadlessBackend& b) { Answer(b); });
  }

  void Run(const RunFunction& run) { run(context); }
  // The rig's context with the run status shown on another display.
  RunContext ContextOn(RunDisplay& other) {
    return RunContext{context.product, job,    config.main,  runtime,    rows,        link, ui,
                      other,           memory, toolsChanged, colletOpen, context.bell};
  }

  // The screen's text, UTF-8, for failure messages.
  std::string Screen() const {
    std::string text;
    for (int row = 0; row < 25; ++row) text += Cp437ToUtf8(backend.RowText(row)) + "\n";
    return text;
  }
  bool Shows(const std::string& utf8) const {
    const std::string wanted = Cp437FromUtf8(utf8);
    for (int row = 0; row < 25; ++row) {
      if (backend.RowText(row).find(wanted) != std::string::npos) return true;
    }
    return false;
  }

  VirtualClock clock;
  ControlUnit unit;
  tui::HeadlessBackend backend;
  OperatorApplication ui;
  ConfigValues config;
  RuntimeValues runtime;
  MachinePort port;
  MachineLink link;
  Job job;
  ToolTable rows;
  RecordingDisplay display;
  RunMemory memory;
  bool toolsChanged = true;
  bool colletOpen = false;
  int bells = 0;
  RunContext context;
  bool opened = false;

  OnInterruption onInterruption = OnInterruption::Abandon;
  // The boxes and dialogs answered, by a short name each, in order.
  std::vector<std::string> answered;
  // The screens of the boxes that were not expected (answered "?" with ESC).
  std::vector<std::string> unexpected;

 private:
  void Press(tui::HeadlessBackend& b, const std::string& name, std::vector<KeyCode> keys) {
    answered.push_back(name);
    for (const KeyCode key : keys) b.PushKey(key);
  }

  void Answer(tui::HeadlessBackend& b) {
    if (answered.size() > 1000) {
      ADD_FAILURE() << "the run does not end:\n" << Screen();
      b.PushKey(keys::kEsc);
      return;
    }
    if (Shows("UNTERBRECHUNG")) {
      const bool goOn = onInterruption == OnInterruption::GoOn && Shows("Weiter");
      // Before going on, the operator plugs the cable in again.
      if (goOn) unit.ReviveLine();
      Press(b, "UNTERBRECHUNG", {keys::AltLetter(goOn ? 'W' : 'A')});
    } else if (Shows("wiederholen?")) {
      Press(b, "wiederholen?", {keys::AltLetter('J')});
    } else if (Shows("Vorgang wurde abgebrochen")) {
      Press(b, "abgebrochen", {keys::kEsc});
    } else if (Shows("noch eingespannt")) {
      // The tool out by hand, the pin in: the collet opened and closed.
      Press(b, "noch eingespannt",
            {keys::AltLetter('U'), keys::AltLetter('Z'), keys::AltLetter('O')});
    } else if (Shows("Spannzange nicht")) {
      // The collet's byte did not go out on a dead line: the box says so.
      Press(b, "Spannzange nicht", {keys::AltLetter('O')});
    } else if (Shows("Spannzange offen!")) {
      // The pin from its place into the collet, or the tool put back.
      if (Shows("Stift einsetzen")) unit.HandTakesFromPlace(0);
      Press(b, "Spannzange offen", {keys::AltLetter('O')});
    } else if (Shows("entnehmen")) {
      Press(b, "entnehmen", {keys::AltLetter('O')});
    } else if (Shows("einschalten?")) {
      Press(b, "einschalten?", {keys::AltLetter('O')});
    } else if (Shows("Werkzeugwechsel")) {
      Press(b, "Werkzeugwechsel", {keys::AltLetter('O')});
    } else if (Shows("defekt")) {
      Press(b, "defekt", {keys::AltLetter('O')});
    } else if (Shows("Nichts gebohrt") || Shows("Nichts gefräst")) {
      Press(b, "Nichts bearbeitet", {keys::AltLetter('O')});
    } else if (Shows("Nichts zu tun")) {
      Press(b, "Nichts zu tun", {keys::AltLetter('O')});
    } else {
      unexpected.push_back(Screen());
      Press(b, "?", {keys::kEsc});
    }
  }
};

}  // namespace kant::test
