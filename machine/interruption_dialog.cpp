/*
 * Shows the interruption dialog through the operator interface. Each method turns a stop cause or
 * a question into German text and hands it to a notice or a message box, returning the box's
 * answer where the motion layer asks for one.
 */
#include "machine/interruption_dialog.h"

#include "common/cp437.h"
#include "common/numbers.h"

namespace kant {

// Texts with umlauts take the _cp literal, which converts them to CP437. The line-fault text
// matches the default case but carries no number.
std::string StopCauseText(MachineState cause) {
  switch (cause) {
    case MachineState::Home:
      return "HOME Signal erkannt";
    case MachineState::Overload:
      return "Spindel überlastet"_cp;
    case MachineState::LineFault:
      return "Allgemeiner Fehler";
    case MachineState::Escape:
      return "ESC-Taste gedrückt"_cp;
    default:
      return "Allgemeiner Fehler|#  " + IntToText(static_cast<std::uint8_t>(cause));
  }
}

void OperatorInterruptionDialog::ShowStopping(MachineState cause) {
  op_.ShowNotice(StopCauseText(cause), "Z-Achse: Heben, Spindel: Stop");
}

void OperatorInterruptionDialog::ShowResuming() {
  op_.ShowNotice("Fortsetzung...", "Spindel: Start, Z-Achse: Senken");
}

void OperatorInterruptionDialog::CloseNotice() { op_.CloseNotice(); }

bool OperatorInterruptionDialog::AskGoOn(MachineState cause) {
  // The cause text goes between the heading and the question, each part separated by "|".
  return op_.MessageBox(BoxKind::Stop, "UNTERBRECHUNG|" + StopCauseText(cause) + "|Was nun?",
                        "~W~eiter", "~A~bbruch");
}

void OperatorInterruptionDialog::ReportStop(MachineState cause) {
  // There is one button only, so the box's result is not used.
  op_.MessageBox(BoxKind::Stop, "UNTERBRECHUNG|" + StopCauseText(cause), "~A~bbruch");
}

bool OperatorInterruptionDialog::AskPlungeAgain() {
  return op_.MessageBox(BoxKind::Caution, "UNTERBRECHUNG|", "~W~eiter", "~A~bbruch");
}

bool OperatorInterruptionDialog::AskRepeatHole() {
  return op_.MessageBox(BoxKind::Caution, "|Bohrung|wiederholen?", "~J~a", "~N~ein");
}

void OperatorInterruptionDialog::ReportSpindleRunning() {
  op_.MessageBox(BoxKind::Stop, "Spindle Start Error", "~A~bbruch");
}

void OperatorInterruptionDialog::HideMouse() { op_.HideMouse(); }

void OperatorInterruptionDialog::ShowMouse() { op_.ShowMouse(); }

}  // namespace kant
