/*
 * Runs the manual spindle dialog and carries its answers out on the machine. ManualSpindleControl
 * loops: it hands motion's manual speed to the dialog, stores the typed speed back, and passes
 * each answer but cancel to CarryOutSpindleAnswer. That function sends one spindle command and
 * moves the caller's collet mark only when the command went out. CloseColletForMoving asks the
 * operator first, then reuses the same close answer, so its result follows the mark.
 */
#include "machine/manual_spindle.h"

#include <cstdint>

#include "common/cp437.h"
#include "machine/interruption_dialog.h"
#include "machine/motion.h"
#include "settings/machine_limits.h"
#include "ui/application.h"
#include "ui/spindle_dialog.h"

namespace kant {

std::string ManualSpindleHeading() { return "Manuelle Spindelsteuerung"; }

std::string KeptToolText() {
  return "Das Programm setzt beim  │  Spindel\r"
         "nächsten Start voraus,   │\r"
         "daß das momentane Werk-  │                     1/min\r"
         "zeug eingespannt bleibt! │"_cp;
}

std::string InsertPinText() {
  return "Bitte entnehmen Sie das  │  Spindel\r"
         "Werkzeug und setzen Sie  │\r"
         "den Stift (Platz Nr. 0)  │                     1/min\r"
         "in die Spannzange ein!   │"_cp;
}

void ManualSpindleControl(OperatorApplication& ui, Motion& motion, bool& colletOpen,
                          std::string_view heading, std::string_view text) {
  // The mark follows the collet as the machine has it: a tool change may
  // have left it open.
  colletOpen = motion.colletOpen();
  SpindleDialog dialog;
  BuildSpindleDialog(dialog, ui, heading, text);
  for (;;) {
    // Read again on each pass, since a stop or a collet switch in the last answer may have cleared
    // the speed.
    std::int32_t speed = motion.manualSpindleSpeed();
    const std::int16_t answer = RunSpindleDialog(dialog, speed, colletOpen);
    // Stored before the cancel check, so a speed typed just before closing the dialog is kept.
    motion.setManualSpindleSpeed(speed);
    if (answer == cmCancel) break;
    // Below the spindle's lowest speed "~E~IN" starts at that speed.
    if (answer == cmSpindelEin && motion.manualSpindleSpeed() < kMinSpindle)
      motion.setManualSpindleSpeed(kMinSpindle);
    CarryOutSpindleAnswer(ui, motion, colletOpen, answer);
  }
  CloseSpindleDialog(dialog);
}

void CarryOutSpindleAnswer(Operator& op, Motion& motion, bool& colletOpen, std::int16_t answer) {
  const char* notDone = nullptr;
  switch (answer) {
    case cmSpannzangeAuf:
      if (motion.ApplySpindleCommand(SpindleCommand::OpenCollet))
        colletOpen = true;
      else
        notDone = "Spannzange nicht geöffnet";
      break;
    case cmSpannzangeZu:
      if (motion.ApplySpindleCommand(SpindleCommand::CloseCollet))
        colletOpen = false;
      else
        notDone = "Spannzange nicht geschlossen";
      break;
    case cmSpindelAus:
      if (motion.ApplySpindleCommand(SpindleCommand::Stop))
        motion.setManualSpindleSpeed(0);
      else
        notDone = "Spindel nicht gestoppt";
      break;
    case cmSpindelEin:
      // The dialog offers "~E~IN" only with the collet closed.
      if (!motion.ApplySpindleCommand(SpindleCommand::Start)) notDone = "Spindel nicht gestartet";
      break;
    // Any other answer does nothing and shows no box.
    default:
      break;
  }
  // Every failure gives one stop box: the line-fault cause text and the failed action, joined by
  // '|'.
  if (notDone != nullptr) {
    op.MessageBox(BoxKind::Stop,
                  StopCauseText(MachineState::LineFault) + "|" + Cp437FromUtf8(notDone), "~O~k");
  }
}

bool CloseColletForMoving(Operator& op, Motion& motion, bool& colletOpen, std::string_view what) {
  colletOpen = motion.colletOpen();
  if (!colletOpen) return true;
  const std::string text =
      "Spannzange offen!|" + std::string(what) + " einsetzen|und schließen?"_cp;
  if (!op.MessageBox(BoxKind::Caution, text, "~O~k", "~A~bbruch")) return false;
  CarryOutSpindleAnswer(op, motion, colletOpen, cmSpannzangeZu);
  // A failed close has already been reported in a box, and it leaves the mark set, so this returns
  // false.
  return !colletOpen;
}

}  // namespace kant
