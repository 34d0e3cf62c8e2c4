// The Offset command: the operator sets the work origin of the job by moving
// the machine by hand. It homes the machine, offers to forget the old offset,
// drives to it, then runs the positioning dialog; "~O~k" stores the reached
// position (after teach-in, the teach origin) as the new work offset. Every ending that got past
// the first reference run homes the machine again. The drilling program adds teach-in through the
// TeachIn hook.
#pragma once

#include <cstdint>

#include "machine/motion.h"
#include "machine/reference_run.h"
#include "run/positioning_dialog.h"
#include "settings/runtime.h"
#include "ui/operator.h"

namespace kant {

class OperatorApplication;

// What the command keeps for the life of the program.
struct OffsetMemory {
  // Mil below the upper Z stop: lowered on arrival at the offset, stored by "~O~k".
  std::int32_t zOffset = 0;
  // The step chosen when the dialog opens; stored by "~O~k".
  std::uint16_t rememberedStep = kDefaultJogStep;
};

// Where positioning stands, in mil. X and Y count from the machine origin
// found by the reference run, or from the teach origin once teach-in has
// started; Z counts downwards from the upper stop. The jog position stays
// within 0 .. limit on each axis.
struct JogState {
  std::int32_t x = 0, y = 0, z = 0;
  std::int32_t xLimit = 0, yLimit = 0;  // the clip window (from the teach origin)
  double zLimit = 0.0;                  // the stroke limit
  // The teach origin, mil from the machine origin (0, 0 without teach-in).
  std::int32_t originX = 0, originY = 0;
  // Teach-in has set the origin: "~O~k" stores it, not the position reached,
  // as the work offset, so that the taught holes are drilled where they were
  // taught.
  bool teachOrigin = false;
};

// Whether positioning may move X or Y: not while the tool tip stands below
// the work surface, where the move would drag it through the work. When it
// does, the operator is told to lift Z first, and the answer is false.
bool MayMoveXY(const Motion& motion, Operator& op);

// The dialog's displays for the jog position: X and Y in mm, Z as the stroke
// left below the tool.
void ShowJogPosition(const JogState& jog, PositioningValues& values);

// The jog position where the machine stands: X, Y and Z from the motion
// layer's position, in mil through the correction factors. Taken after every
// move, because a move need not end where it was going: a stop given up ends
// it on the way (and lifts Z), "Weiter" lowers Z to the approach height
// before it goes on, and a Z nudge during the move shifts Z.
void JogFromMachine(const Motion& motion, const RuntimeValues& runtime, JogState& jog);

// Teach-in (drilling program): the Offset command hands it the commands of
// its buttons and, after "~O~k", lets it offer the teach-in file.
class TeachIn {
 public:
  virtual ~TeachIn() = default;
  // Commands 216 to 219 of the positioning dialog; false when a move was
  // stopped and given up, which ends positioning. After the command the
  // Offset command takes the jog position from the machine.
  virtual bool Command(std::int16_t command, JogState& jog, PositioningValues& values,
                       PositioningDialog& dialog) = 0;
  // Positioning has ended, however: offers to write the taught positions, so
  // that none are lost without a question.
  virtual void Finish() = 0;
};

// What the command works on. In the programs ui and op are the same object;
// op answers the boxes and notices, ui shows the dialogs.
struct OffsetContext {
  OperatorApplication& ui;
  Operator& op;
  Motion& motion;
  ReferenceRuns& reference;
  RuntimeValues& runtime;  // work offset (mil), clip window, stroke limit, corrections
  OffsetMemory& memory;
  bool& colletOpen;          // the manual spindle control's collet mark
  TeachIn* teach = nullptr;  // drilling program only
};

// The whole command. Commands 11 and 216, which teach-in disables, are
// enabled again when it ends.
void OffsetCommand(const OffsetContext& context);

}  // namespace kant
