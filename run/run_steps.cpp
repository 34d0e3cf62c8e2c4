#include "run/run_steps.h"

#include "common/cp437.h"
#include "common/numbers.h"
#include "machine/manual_spindle.h"
#include "settings/tool_dialogs.h"
#include "settings/tool_table.h"
#include "ui/application.h"
#include "ui/commands.h"

namespace kant {

namespace {
constexpr std::size_t kBrokenListLength = 60;

// The heading of the manual spindle dialog after an abandoned run.
std::string AbandonedHeading() {
  return "\x03Vorgang wurde abgebrochen.\r\x03"
         "Die Maschine bleibt an der momentanen Position stehen.";
}

// The heading of the manual spindle dialog when a tool left in the collet
// cannot go back into its place by the tool changer.
std::string ToolStillClampedHeading(int tool) {
  return "\x03Werkzeug Nr. " + IntToText(tool) +
         " ist noch eingespannt.\r\x03"
         "Es kann nicht selbsttätig abgelegt werden."_cp;
}

std::uint16_t PlaceBit(int place) { return static_cast<std::uint16_t>(1u << place); }

// The collet opened by hand: the spindle stops, the tool comes out (the
// current tool is 0 until the collet closes on the next), and the mark
// follows. False when the collet's byte did not go out (said in a box).
bool OpenColletByHand(RunContext& c) {
  CarryOutSpindleAnswer(c.ui, c.machine.motion, c.colletOpen, cmSpannzangeAuf);
  if (!c.colletOpen) return false;
  c.memory.currentTool = 0;
  return true;
}

// After tool t was taken from its place, which the operator may have left
// empty: checks it at the sensor. Missing or broken, it goes on the broken
// list and back into its place, the pin comes from place 0, and the answer
// is false. On the way ok may become false (a stop given up): false too,
// with the current tool the one in the collet. True: t is in the collet,
// intact, the machine before the sensor; its place needs no check any more.
bool FetchedToolThere(RunContext& c, BrokenTools& broken, int t, bool& ok) {
  ToolChanger& changer = c.machine.changer;
  changer.SlideOutOfSlot(ok);
  if (ok) ok = changer.GoToSensorApproach();
  const bool intact = changer.CheckTool(ok);
  if (!ok) return false;
  if (intact) {
    c.memory.placesToCheck &= static_cast<std::uint16_t>(~PlaceBit(t));
    return true;
  }
  broken.Add(t);
  changer.SelectSlots(0, t);
  changer.SlideIntoStowSlot(ok);
  if (ok && changer.ReleaseOrGripTool(true, ok)) c.memory.currentTool = 0;
  changer.FetchTool(ok);
  // The pin in the collet is tool 0 as well.
  changer.ReleaseOrGripTool(false, ok);
  return false;
}

// Puts the tool in the collet back into its place and takes the pin, between
// two reference runs; false when the machine finds no HOME signal or a move
// is stopped and given up on the way.
bool ReturnToPinByChanger(RunContext& c) {
  Motion& motion = c.machine.motion;
  BrokenTools broken;
  c.ui.HideMouse();
  motion.PrepareMotion();
  motion.ForgetZ();
  c.machine.reference.ReferenceRun();
  c.display.Open();
  bool ok = motion.ConfirmHome();
  if (ok) {
    RunStatus status;
    status.text = "Werkzeugablage";
    status.tool = c.memory.currentTool;
    c.display.Update(status);
    // The manual spindle dialog may have left the spindle turning.
    StopSpindle(c);
    ReturnToPin(c, broken, ok);
  }
  c.display.Close();
  motion.EndMotion();
  c.ui.ShowMouse();
  broken.Report(c.ui);
  return ok;
}
}  // namespace

bool RunRangeEmpty(RunContext& c) {
  const RecordNumber first = c.runtime.firstVector;
  const RecordNumber last = c.runtime.lastVector;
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

bool BeginRun(RunContext& c, bool changer) {
  if (c.toolsChanged || (changer && c.memory.byHand)) {
    if (!ReturnKeptTool(c, changer)) return false;
  }
  c.toolsChanged = false;
  if (!ColletClosedForMoving(c)) return false;
  c.ui.HideMouse();
  c.machine.motion.PrepareMotion();
  c.machine.motion.ForgetZ();
  c.machine.reference.ReferenceRun();
  return true;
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
  if (changer.ReleaseOrGripTool(false, ok)) {
    c.memory.currentTool = t;
    c.memory.byHand = false;
  }
  show("Startpunkt", t);
  if (ok && (c.memory.placesToCheck & PlaceBit(t)) != 0) {
    if (!FetchedToolThere(c, broken, t, ok)) return false;
    // From the sensor to the target.
    motion.TargetFromSnapshot();
    motion.TravelXY(ok);
  } else {
    changer.LeaveSlot(ok);
  }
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

bool ChangeToolByHand(RunContext& c, int t) {
  Motion& motion = c.machine.motion;
  if (c.ui.MessageBox(BoxKind::Hint, "OK wählen, um Werkzeug zu entnehmen"_cp, "~O~k",
                      "~W~eiter")) {
    if (!OpenColletByHand(c)) return false;
  }
  for (;;) {
    if (!ToolChangeDialog(c.ui, c.product, c.job.tools, c.toolRows, c.main, c.runtime, t)) {
      return false;
    }
    // "~W~eiter" with the collet open (opened in the spindle dialog before)
    // is a change as well; with the collet closed the old tool is still in.
    if (motion.colletOpen()) break;
    if (!c.ui.MessageBox(
            BoxKind::Caution,
            "Das Werkzeug wurde nicht gewechselt!|OK wählen, um Werkzeug zu entnehmen"_cp, "~O~k",
            "~A~bbruch") ||
        !OpenColletByHand(c)) {
      return false;
    }
  }
  CarryOutSpindleAnswer(c.ui, motion, c.colletOpen, cmSpannzangeZu);
  if (c.colletOpen) return false;
  c.memory.currentTool = t;
  c.memory.byHand = true;
  return true;
}

void ReportNothingWorked(RunContext& c) {
  c.ui.MessageBox(BoxKind::Hint,
                  c.product.drilling()
                      ? "Nichts gebohrt:|alle Bohrungen liegen|außerhalb von Offset und Clip"_cp
                      : "Nichts gefräst:|alle Vektoren liegen|außerhalb von Offset und Clip"_cp,
                  "~O~k");
}

void ReportWithoutTool(RunContext& c, std::int32_t count, bool nothingToDo) {
  if (count == 0 && !nothingToDo) return;
  std::string text = nothingToDo ? "Nichts zu tun:|" : "";
  if (count == 0) {
    text += "kein Vektor mit Werkzeug im Bereich von - bis";
  } else if (c.product.drilling()) {
    text += IntToText(count) + (count == 1 ? " Bohrung" : " Bohrungen") +
            " ohne Werkzeug, nicht gebohrt";
  } else {
    text += IntToText(count) + (count == 1 ? " Vektor" : " Vektoren") +
            " ohne Werkzeug, nicht gefräst"_cp;
  }
  c.ui.MessageBox(BoxKind::Hint, text, "~O~k");
}

bool AskSpindleOn(RunContext& c) {
  return c.ui.MessageBox(BoxKind::Caution, "Spindel|einschalten?", "~O~k", "~A~bbruch");
}

bool ReturnKeptTool(RunContext& c, bool changer) {
  const int tool = c.memory.currentTool;
  if (tool != 0) {
    Motion& motion = c.machine.motion;
    // An open collet (the operator opened it in the manual spindle dialog)
    // holds nothing the changer could check and put back.
    bool ok = changer && !c.memory.byHand && !motion.colletOpen();
    if (ok) ok = ReturnToPinByChanger(c);
    if (!ok) {
      // The operator's hands go to the collet: the spindle stands still.
      if (motion.spindleRequest() != 0) StopSpindle(c);
      const int inCollet = c.memory.currentTool;
      // The tool that the hands take out may not go back into its place.
      if (inCollet != 0) c.memory.placesToCheck |= PlaceBit(inCollet);
      ManualSpindleControl(c.ui, motion, c.colletOpen,
                           inCollet != 0 ? ToolStillClampedHeading(tool) : AbandonedHeading(),
                           InsertPinText());
    }
    c.memory.currentTool = 0;
    c.memory.keptTool = false;
    c.memory.byHand = false;
  }
  return ColletClosedForMoving(c);
}

bool ColletClosedForMoving(RunContext& c) {
  const int tool = c.memory.currentTool;
  const std::string what = tool == 0 ? "Stift" : "Werkzeug Nr. " + IntToText(tool);
  return CloseColletForMoving(c.ui, c.machine.motion, c.colletOpen, what);
}

bool ManualSpindleAfterAbandon(RunContext& c) {
  const bool toolInCollet = c.memory.currentTool != 0;
  ManualSpindleControl(c.ui, c.machine.motion, c.colletOpen, AbandonedHeading(),
                       toolInCollet ? KeptToolText() : InsertPinText());
  return toolInCollet;
}

}  // namespace kant
