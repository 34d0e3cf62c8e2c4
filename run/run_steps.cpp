#include "run/run_steps.h"

#include "common/cp437.h"
#include "common/numbers.h"
#include "machine/manual_spindle.h"
#include "settings/tool_table.h"
#include "ui/application.h"

namespace kant {

namespace {
constexpr std::size_t kBrokenListLength = 60;
}  // namespace

bool RunRangeEmpty(RunContext& c) {
  const std::uint16_t first = c.runtime.firstVector;
  const std::uint16_t last = c.runtime.lastVector;
  if (c.job.count > 0 && first >= 1 && first <= last && last <= c.job.count) return false;
  c.ui.MessageBox(BoxKind::Hint, "Nichts zu tun:|keine Koordinaten|im Bereich von - bis", "~O~k");
  return true;
}

double& ToolPath(RunContext& c, int t) {
  return ToolPath(c.job.tools[static_cast<std::size_t>(t)], c.toolRows);
}

void StopSpindle(RunContext& c) {
  bool stop = false;
  c.machine.motion.StartToolSpindle(c.job.tools[0], stop);
}

void BrokenTools::Add(int tool) {
  text_ += IntToText(tool) + " ";
  if (text_.size() > kBrokenListLength) text_.resize(kBrokenListLength);
}

void BrokenTools::Report(Operator& op) {
  if (text_.empty()) return;
  op.MessageBox(BoxKind::Stop,
                "Die Werkzeuge an den Positionen|" + text_ + "|sind defekt. Bitte prüfen!"_cp,
                "~O~k");
  text_.clear();
}

void StowChecked(RunContext& c, BrokenTools& broken, bool& ok) {
  c.machine.changer.StowTool(ok);
  if (!c.machine.changer.toolIntact()) broken.Add(c.memory.currentTool);
}

void BeginRun(RunContext& c) {
  c.ui.HideMouse();
  c.machine.motion.PrepareMotion();
  c.machine.motion.ForgetZ();
  c.machine.reference.ReferenceRun();
  if (c.toolsChanged) {
    c.memory.currentTool = 0;
    c.toolsChanged = false;
  }
}

bool EndRun(RunContext& c, BrokenTools& broken, bool completed, bool manual,
            const std::function<void()>& showReturn) {
  bool ok = completed;
  if (completed && manual) {
    c.machine.reference.ReferenceRun();
  } else if (completed) {
    showReturn();
    ReturnToPin(c, broken, ok);
  }
  c.display.Close();
  c.machine.motion.EndMotion();
  c.ui.ShowMouse();
  return !ok;
}

void MakeToolCurrent(RunContext& c, int t) {
  ApplyToolData(c.product, c.job.tools[static_cast<std::size_t>(t)], c.main.platte, c.runtime);
}

bool ChangeToolFromMagazine(RunContext& c, BrokenTools& broken, int t, const ShowStatusFn& show) {
  bool ok = true;
  Motion& motion = c.machine.motion;
  ToolChanger& changer = c.machine.changer;
  motion.LiftZ();
  changer.SelectSlots(t, c.memory.currentTool);
  show("Spindel Stop", c.memory.currentTool);
  StopSpindle(c);
  show("Werkzeugablage", c.memory.currentTool);
  StowChecked(c, broken, ok);
  // Once the collet opened at the place, it holds no tool.
  if (ok && changer.ReleaseOrGripTool(true, ok)) c.memory.currentTool = 0;
  show("Werkzeugwechsel", t);
  changer.FetchTool(ok);
  if (!ok) return false;
  MakeToolCurrent(c, t);
  // Once the collet closed at the place, it holds tool t, even when the way
  // up was stopped.
  if (changer.ReleaseOrGripTool(false, ok)) c.memory.currentTool = t;
  show("Startpunkt", t);
  changer.LeaveSlot(ok);
  if (!ok) return false;
  motion.PrepareMotion();
  show("Spindel Start", t);
  motion.StartToolSpindle(c.job.tools[static_cast<std::size_t>(t)], ok);
  return ok;
}

void ReturnToPin(RunContext& c, BrokenTools& broken, bool& ok) {
  ToolChanger& changer = c.machine.changer;
  changer.SelectSlots(0, c.memory.currentTool);
  StowChecked(c, broken, ok);
  // The tool stays in the collet until the collet opens at its place.
  if (ok && changer.ReleaseOrGripTool(true, ok)) c.memory.currentTool = 0;
  changer.FetchTool(ok);
  // The pin in the collet is tool 0 as well.
  changer.ReleaseOrGripTool(false, ok);
  if (ok) c.machine.reference.ReferenceRun();
}

bool OfferToolOut(RunContext& c) {
  if (!c.ui.MessageBox(BoxKind::Hint, "OK wählen, um Werkzeug zu entnehmen"_cp, "~O~k",
                       "~W~eiter")) {
    return false;
  }
  c.machine.motion.ApplySpindleCommand(SpindleCommand::OpenCollet);
  c.memory.currentTool = 0;
  return true;
}

void ReportNothingWorked(RunContext& c) {
  c.ui.MessageBox(BoxKind::Hint,
                  c.product.drilling()
                      ? "Nichts gebohrt:|alle Bohrungen liegen|außerhalb von Offset und Clip"_cp
                      : "Nichts gefräst:|alle Vektoren liegen|außerhalb von Offset und Clip"_cp,
                  "~O~k");
}

bool AskSpindleOn(RunContext& c) {
  return c.ui.MessageBox(BoxKind::Caution, "Spindel|einschalten?", "~O~k", "~A~bbruch");
}

bool ManualSpindleAfterAbandon(RunContext& c) {
  const bool toolInCollet = c.memory.currentTool != 0;
  const std::string heading =
      "\x03Vorgang wurde abgebrochen.\r\x03"
      "Die Maschine bleibt an der momentanen Position stehen.";
  ManualSpindleControl(c.ui, c.machine.motion, c.colletOpen, heading,
                       toolInCollet ? KeptToolText() : InsertPinText());
  return toolInCollet;
}

}  // namespace kant
