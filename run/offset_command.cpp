#include "run/offset_command.h"

#include <algorithm>
#include <string>

#include "common/cp437.h"
#include "common/numbers.h"
#include "machine/manual_spindle.h"
#include "ui/application.h"
#include "ui/commands.h"
#include "ui/spindle_dialog.h"

namespace kant {
namespace {

// The X buttons' largest step: 10000 mil moves 12000 in X, the board's
// longer side.
constexpr std::int32_t kLongStep = 10000;
constexpr std::int32_t kLongStepX = 12000;

// Z down with the tool on the work.
const std::string kOnTheWork = "|Das Werkzeug steht|auf dem Werkstück:|nicht tiefer"_cp;
// X or Y with the tool in the work.
const std::string kInTheWork = "|Werkzeug steckt im|Werkstück:|erst Z heben!"_cp;

void HomeNotReached(Operator& op) {
  op.MessageBox(BoxKind::Stop, "|Grundstellung|nicht erreicht", "~A~bbruch");
}

void ReferenceRun(const OffsetContext& c) {
  c.op.HideMouse();
  c.reference.ReferenceRun();
  c.op.ShowMouse();
}

std::int32_t StepsToMil(std::int32_t steps, double correction) {
  return correction > 0.0 ? Nearest(steps / correction) : steps;
}

// The part of a move of want mil (want >= 0) whose steps stay within room
// steps: with a correction factor other than 1 a whole number of mil does not
// always land on the bound's step, and the machine must not pass it.
std::int32_t WithinSteps(std::int32_t want, double correction, std::int32_t room) {
  if (want <= 0 || room <= 0) return 0;
  if (correction <= 0.0) return std::min(want, room);
  std::int32_t d = static_cast<std::int32_t>(std::min<double>(want, room / correction + 1.0));
  while (d > 0 && Nearest(d * correction) > room) --d;
  return d;
}

// The deepest Z positioning goes to, steps: the stroke limit, and not below
// the work surface. Positioning points with the test pin (the program has
// put any tool back before the command); below the surface it would only be
// pushed into the work, or dragged through it by the next X or Y move.
std::int32_t PositioningFloor(const Motion& m) {
  return std::min(m.levels().strokeLimit, m.WorkSurface());
}

// Carries out the move of a move button by the step s from the jog position;
// false when the move was stopped and given up. Each axis stays within its
// jog limits, and within the clip window and the stroke limit in steps; Z
// stops at the work surface, and X and Y do not move while the tool is in
// the work.
bool Move(const OffsetContext& c, std::int16_t command, std::int32_t s, const JogState& jog) {
  Motion& m = c.motion;
  const RuntimeValues& rv = c.runtime;
  const StepXY& p = m.positions().position;
  bool ok = true;
  const bool xy =
      command == cmVorw || command == cmZurueck || command == cmLinks || command == cmRechts;
  if (xy && !MayMoveXY(m, c.op)) return ok;
  switch (command) {
    case cmVorw:
      if (s == kLongStep) s = kLongStepX;
      [[fallthrough]];
    case cmLinks: {
      const bool x = command == cmVorw;
      const std::int32_t at = x ? jog.x : jog.y;
      const std::int32_t limit = x ? jog.xLimit : jog.yLimit;
      const double correction = x ? rv.correctionX : rv.correctionY;
      const std::int32_t clip = Nearest((x ? rv.clipXMil : rv.clipYMil) * correction);
      const std::int32_t d =
          WithinSteps(std::min(s, limit - at), correction, clip - (x ? p.x : p.y));
      m.JogXY(x ? d : 0, x ? 0 : d, ok);
      break;
    }
    case cmZurueck:
      if (s == kLongStep) s = kLongStepX;
      [[fallthrough]];
    case cmRechts: {
      const bool x = command == cmZurueck;
      const std::int32_t d = WithinSteps(std::min(s, x ? jog.x : jog.y),
                                         x ? rv.correctionX : rv.correctionY, x ? p.x : p.y);
      m.JogXY(x ? -d : 0, x ? 0 : -d, ok);
      break;
    }
    case cmAuf:
      m.MoveZRel(-WithinSteps(std::min(s, jog.z), rv.correctionZ, m.zPosition()), ok);
      break;
    case cmAb: {
      const std::int32_t want = jog.z <= jog.zLimit - s ? s : Nearest(jog.zLimit - jog.z);
      const std::int32_t d = WithinSteps(want, rv.correctionZ, PositioningFloor(m) - m.zPosition());
      if (d == 0 && want > 0 && m.zPosition() >= m.WorkSurface()) {
        c.op.MessageBox(BoxKind::Hint, kOnTheWork, "~O~k");
        break;
      }
      m.MoveZRel(d, ok);
      break;
    }
    default:
      break;
  }
  return ok;
}

// The manual spindle dialog behind the hidden "~^~": collet and spindle by
// hand while positioning. "~E~IN" with a speed of 0 starts at the spindle's
// lowest speed. The collet mark follows the collet as in the main screen's
// control, so that a run later knows the collet was left open.
void ManualSpindle(const OffsetContext& c) {
  tui::Application& app = c.ui.Tui();
  // The dialog's "~O~k" carries 11, which teach-in may have disabled.
  const bool cancelEnabled = app.CommandEnabled(static_cast<std::uint16_t>(cmCancel));
  app.EnableCommand(static_cast<std::uint16_t>(cmCancel));
  Motion& m = c.motion;
  c.colletOpen = m.colletOpen();
  SpindleDialog dialog;
  BuildSpindleDialog(dialog, c.ui, "\x03" + ManualSpindleHeading(), KeptToolText());
  for (;;) {
    std::int32_t speed = m.manualSpindleSpeed();
    const std::int16_t answer = RunSpindleDialog(dialog, speed, c.colletOpen);
    m.setManualSpindleSpeed(speed);
    if (answer == cmCancel) break;
    if (answer == cmSpindelEin && m.manualSpindleSpeed() == 0) m.setManualSpindleSpeed(kMinSpindle);
    CarryOutSpindleAnswer(c.ui, m, c.colletOpen, answer);
  }
  CloseSpindleDialog(dialog);
  if (!cancelEnabled) app.DisableCommand(static_cast<std::uint16_t>(cmCancel));
}

// Positioning works with the pin: a collet opened in the spindle dialog is
// closed on it before the machine moves again. False when it stays open.
bool PinClamped(const OffsetContext& c) {
  return CloseColletForMoving(c.op, c.motion, c.colletOpen, "Stift");
}

}  // namespace

bool MayMoveXY(const Motion& motion, Operator& op) {
  if (!motion.ToolInWork()) return true;
  op.MessageBox(BoxKind::Caution, kInTheWork, "~O~k");
  return false;
}

void ShowJogPosition(const JogState& jog, PositioningValues& values) {
  values.xText = MilToMmText6(jog.x);
  values.yText = MilToMmText6(jog.y);
  values.zText = MilToMmText5(jog.zLimit - jog.z);
}

void JogFromMachine(const Motion& motion, const RuntimeValues& runtime, JogState& jog) {
  const StepXY& p = motion.positions().position;
  jog.x = StepsToMil(p.x, runtime.correctionX) - jog.originX;
  jog.y = StepsToMil(p.y, runtime.correctionY) - jog.originY;
  jog.z = StepsToMil(motion.zPosition(), runtime.correctionZ);
}

void OffsetCommand(const OffsetContext& c) {
  Motion& m = c.motion;
  RuntimeValues& rv = c.runtime;
  OffsetMemory& memory = c.memory;

  m.PrepareMotion();
  m.ForgetZ();
  ReferenceRun(c);
  if (!m.ConfirmHome()) {
    HomeNotReached(c.op);
    m.EndMotion();
    return;
  }

  // A negative offset (from a configuration file, say) is not a position
  // the machine can reach: it is forgotten without a question.
  if (rv.offsetXMil < 0.0 || rv.offsetYMil < 0.0) {
    rv.offsetXMil = rv.offsetYMil = 0.0;
    memory.zOffset = 0;
  }
  if (rv.offsetXMil + rv.offsetYMil > 0.0 || memory.zOffset > 0) {
    if (c.op.MessageBox(BoxKind::Caution, "|Alten Offset|löschen?"_cp, "~J~a", "~N~ein")) {
      rv.offsetXMil = rv.offsetYMil = 0.0;
      memory.zOffset = 0;
    }
  }

  // The old offset lies within the limits: a smaller clip window or stroke
  // limit since it was stored must not drive the tool beyond them.
  JogState jog;
  jog.xLimit = Nearest(rv.clipXMil);
  jog.yLimit = Nearest(rv.clipYMil);
  jog.zLimit = rv.strokeLimitMil;
  jog.x = std::clamp(Nearest(rv.offsetXMil), 0, std::max(jog.xLimit, 0));
  jog.y = std::clamp(Nearest(rv.offsetYMil), 0, std::max(jog.yLimit, 0));
  jog.z = std::clamp(memory.zOffset, 0, std::max(Nearest(jog.zLimit), 0));
  PositioningValues values;
  values.step = memory.rememberedStep;
  ShowJogPosition(jog, values);

  bool ok = true;
  c.op.HideMouse();
  c.op.ShowNotice("Fahre zur Offsetposition", "");
  m.JogXY(jog.x, jog.y, ok);
  c.op.CloseNotice();
  c.op.ShowMouse();
  // ... lowered within the stroke limit in steps.
  if (ok) m.MoveZRel(WithinSteps(jog.z, rv.correctionZ, PositioningFloor(m) - m.zPosition()), ok);
  if (!ok) {
    HomeNotReached(c.op);
    m.EndMotion();
    return;
  }
  JogFromMachine(m, rv, jog);
  ShowJogPosition(jog, values);

  PositioningDialog dialog;
  dialog.Build(c.ui, c.teach != nullptr);
  std::int16_t command = cmCancel;
  bool clamped = true;  // false: the operator left the collet open
  for (;;) {
    command = dialog.Run(values);
    if (!ok) {
      // After a move given up, whatever the operator chooses ends
      // positioning; "~T~each" still stores the place where the machine
      // stopped, "~^~" still opens the spindle dialog and "~O~k" stores the
      // offset, but nothing moves any more.
      if (c.teach != nullptr && command == cmTeach) c.teach->Command(command, jog, values, dialog);
      if (command == cmSpindel) ManualSpindle(c);
      break;
    }
    if (command == cmSpindel) {
      ManualSpindle(c);
      // With the collet left open positioning ends, and nothing moves.
      clamped = PinClamped(c);
      if (!clamped) break;
      continue;
    }
    if (command == cmOk || command == cmCancel) break;
    if (c.teach != nullptr && command >= cmTeach && command <= cmMod) {
      ok = c.teach->Command(command, jog, values, dialog);
    } else {
      const std::size_t index = std::min<std::size_t>(values.step, kJogSteps.size() - 1);
      ok = Move(c, command, kJogSteps[index], jog);
    }
    // Finished, continued or given up: the displays show where the machine
    // stands.
    JogFromMachine(m, rv, jog);
    ShowJogPosition(jog, values);
  }
  dialog.Close();
  // Teach-in greys "~A~bbruch" and, when the store is full, "~T~each"; both
  // are needed again by later dialogs and Offset commands.
  c.ui.Tui().EnableCommand(static_cast<std::uint16_t>(cmCancel));
  c.ui.Tui().EnableCommand(static_cast<std::uint16_t>(cmTeach));

  // However positioning ended, taught positions are not lost without a question.
  if (c.teach != nullptr) c.teach->Finish();
  if (command == cmOk) {
    // After teach-in the taught positions count from the teach origin: it is
    // the work offset, wherever the operator stands now. Without teach-in
    // the work offset is where the machine stands.
    rv.offsetXMil = jog.teachOrigin ? jog.originX : jog.x;
    rv.offsetYMil = jog.teachOrigin ? jog.originY : jog.y;
    memory.zOffset = jog.z;
    memory.rememberedStep = values.step;
  }
  // The reference run moves only with the collet closed.
  if (clamped && PinClamped(c)) ReferenceRun(c);
  m.EndMotion();
}

}  // namespace kant
