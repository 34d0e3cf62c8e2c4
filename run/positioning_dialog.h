// The positioning dialog of the Offset command: buttons that move X, Y and Z
// by a chosen step, the step as radio buttons, and the displays of where the
// tool stands. It is built once per Offset command, stays on the desktop and
// is run again after every move; each move button ends a run with its
// command. The keypad digits (NumLock on) press the move buttons; the main
// keyboard's 1 to 5 choose the step.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/os/keys.h"
#include "ui/record_binding.h"

namespace kant {

class CommandDialog;
class OperatorApplication;

// The steps of the radio buttons, mil; the index is the record's step.
inline constexpr std::array<std::int32_t, 5> kJogSteps = {1, 10, 100, 1000, 10000};
// The step chosen before any Offset command: 1000 mil.
inline constexpr std::uint16_t kDefaultJogStep = 3;

// The dialog's record, in the order of its data views. The teach list values
// (drilling program) follow once teach-in has put its views into the dialog.
struct PositioningValues {
  std::uint16_t step = kDefaultJogStep;  // index into kJogSteps
  std::string xText = "000.00";          // jog X in mm, 6 characters
  std::string yText = "000.00";          // jog Y in mm, 6 characters
  std::string zText = "00.00";           // stroke left below the tool in mm, 5 characters
  // Teach list: running number of the shown position, its tool, X and Y in mil.
  std::int32_t teachN = 0;
  std::int32_t teachT = 1;
  std::int32_t teachX = 0;
  std::int32_t teachY = 0;
};

// The Alt hot key of the move button that a keypad digit (NumLock on)
// presses: 8 E, 9 R, 4 S, 6 D, 2 X, 3 C. Every other key comes back as it is.
KeyCode PositioningKey(KeyCode key);

// The dialog while it is open. Closes its window when destroyed.
class PositioningDialog {
 public:
  PositioningDialog() = default;
  ~PositioningDialog();
  PositioningDialog(const PositioningDialog&) = delete;
  PositioningDialog& operator=(const PositioningDialog&) = delete;

  // Builds the window (with "~T~each" when withTeach) and puts it on the
  // desktop, modal. False after the out-of-memory box when it cannot be made;
  // every run then answers 11.
  bool Build(OperatorApplication& ui, bool withTeach);
  // Loads values into the dialog, runs it until a command ends it, reads the
  // values back (also after cancel) and returns the command.
  std::int16_t Run(PositioningValues& values);
  // Takes the window off the desktop and destroys it.
  void Close();

  bool IsOpen() const { return window_ != nullptr; }
  // The open window and the binding of its data views, for views that are
  // added to it later (the teach list); null when not open.
  CommandDialog* Window() const { return window_; }
  RecordBinding<PositioningValues>& Binding() { return binding_; }

 private:
  OperatorApplication* ui_ = nullptr;
  CommandDialog* window_ = nullptr;
  RecordBinding<PositioningValues> binding_;
};

}  // namespace kant
