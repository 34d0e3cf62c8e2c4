// What the motion layer asks of the operator when the machine was stopped or
// cannot go on: the notices while the machine is made safe and while it takes
// up the work again, the questions that decide how to go on, and the mouse
// pointer during the step timing. The motion layer decides when to ask; the
// dialog only shows and answers. The machine link wires the one on the
// operator interface; tests put in their own.
#pragma once

#include <string>

#include "machine/control_protocol.h"
#include "ui/operator.h"

namespace kant {

class InterruptionDialog {
 public:
  virtual ~InterruptionDialog() = default;

  // The notice while the machine is made safe after a stop (Z lifted, spindle
  // stopped): the cause of the stop and what is being done.
  virtual void ShowStopping(MachineState cause) = 0;
  // The notice while the machine takes up the work again after "Weiter".
  virtual void ShowResuming() = 0;
  // Removes either notice.
  virtual void CloseNotice() = 0;
  // After a stop that leaves a choice: true for "Weiter", false for "Abbruch".
  virtual bool AskGoOn(MachineState cause) = 0;
  // After a stop that leaves none (a spindle overload): "Abbruch" only.
  virtual void ReportStop(MachineState cause) = 0;
  // A plunge was stopped and the tool backed up: true to plunge again.
  virtual bool AskPlungeAgain() = 0;
  // A drill stroke was stopped and the operator chose "Weiter": true to drill
  // the hole again, false to go on with the next one.
  virtual bool AskRepeatHole() = 0;
  // A tool's spindle start found the spindle already running.
  virtual void ReportSpindleRunning() = 0;
  // The pointer stays hidden while the step timing is measured.
  virtual void HideMouse() = 0;
  virtual void ShowMouse() = 0;
};

// The cause of a stop as the operator reads it (CP437): "HOME Signal
// erkannt", "Spindel überlastet", "ESC-Taste gedrückt", "Allgemeiner Fehler",
// and for a state without a name "Allgemeiner Fehler|#  " and its number.
std::string StopCauseText(MachineState cause);

// The interruption dialog on the operator's notices and message boxes.
class OperatorInterruptionDialog final : public InterruptionDialog {
 public:
  explicit OperatorInterruptionDialog(Operator& op) : op_(op) {}

  void ShowStopping(MachineState cause) override;
  void ShowResuming() override;
  void CloseNotice() override;
  bool AskGoOn(MachineState cause) override;
  void ReportStop(MachineState cause) override;
  bool AskPlungeAgain() override;
  bool AskRepeatHole() override;
  void ReportSpindleRunning() override;
  void HideMouse() override;
  void ShowMouse() override;

 private:
  Operator& op_;
};

}  // namespace kant
