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

// Carries out the move of a move button by the step s; false when the move
// was stopped and given up. The jog position goes to where the move goes.
bool Move(Motion& m, std::int16_t command, std::int32_t s, JogState& jog) {
  bool ok = true;
  switch (command) {
    case cmVorw:
      if (s == kLongStep) s = kLongStepX;
      [[fallthrough]];
    case cmLinks: {
      const bool x = command == cmVorw;
      std::int32_t& at = x ? jog.x : jog.y;
      const std::int32_t limit = x ? jog.xLimit : jog.yLimit;
      const std::int32_t d = limit - s >= at ? s : limit - at;
      m.JogXY(x ? d : 0, x ? 0 : d, ok);
      at += d;
      break;
    }
    case cmZurueck:
      if (s == kLongStep) s = kLongStepX;
      [[fallthrough]];
    case cmRechts: {
      const bool x = command == cmZurueck;
      std::int32_t& at = x ? jog.x : jog.y;
      const std::int32_t d = at >= s ? s : at;
      m.JogXY(x ? -d : 0, x ? 0 : -d, ok);
      at -= d;
      break;
    }
    case cmAuf: {
      const std::int32_t d = jog.z >= s ? s : jog.z;
      m.MoveZRel(-d, ok);
      jog.z -= d;
      break;
    }
    case cmAb:
      if (jog.z <= jog.zLimit - s) {
        m.MoveZRel(s, ok);
        jog.z += s;
      } else {
        m.MoveZRel(Nearest(jog.zLimit - jog.z), ok);
        jog.z = Nearest(jog.zLimit);
      }
      break;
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
  SpindleDialog dialog;
  BuildSpindleDialog(dialog, c.ui, "\x03" + ManualSpindleHeading(), KeptToolText());
  Motion& m = c.motion;
  for (;;) {
    std::int32_t speed = m.manualSpindleSpeed();
    const std::int16_t answer = RunSpindleDialog(dialog, speed, c.colletOpen);
    m.setManualSpindleSpeed(speed);
    if (answer == cmCancel) break;
    switch (answer) {
      case cmSpannzangeAuf:
        c.colletOpen = true;
        m.ApplySpindleCommand(SpindleCommand::OpenCollet);
        break;
      case cmSpannzangeZu:
        c.colletOpen = false;
        m.ApplySpindleCommand(SpindleCommand::CloseCollet);
        break;
      case cmSpindelAus:
        m.ApplySpindleCommand(SpindleCommand::Stop);
        m.setManualSpindleSpeed(0);
        break;
      case cmSpindelEin:
        if (m.manualSpindleSpeed() == 0) m.setManualSpindleSpeed(kMinSpindle);
        m.ApplySpindleCommand(SpindleCommand::Start);
        break;
      default:
        break;
    }
  }
  CloseSpindleDialog(dialog);
  if (!cancelEnabled) app.DisableCommand(static_cast<std::uint16_t>(cmCancel));
}

}  // namespace

void ShowJogPosition(const JogState& jog, PositioningValues& values) {
  values.xText = MilToMmText6(jog.x);
  values.yText = MilToMmText6(jog.y);
  values.zText = MilToMmText5(jog.zLimit - jog.z);
}

void JogFromMachine(const Motion& motion, const RuntimeValues& runtime, JogState& jog) {
  const StepXY& p = motion.positions().position;
  jog.x =
      std::clamp(StepsToMil(p.x, runtime.correctionX) - jog.originX, 0, std::max(jog.xLimit, 0));
  jog.y =
      std::clamp(StepsToMil(p.y, runtime.correctionY) - jog.originY, 0, std::max(jog.yLimit, 0));
  jog.z = std::clamp(StepsToMil(motion.zPosition(), runtime.correctionZ), 0,
                     std::max(Nearest(jog.zLimit), 0));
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
  if (ok) m.MoveZRel(jog.z, ok);
  if (!ok) {
    HomeNotReached(c.op);
    m.EndMotion();
    return;
  }

  PositioningDialog dialog;
  dialog.Build(c.ui, c.teach != nullptr);
  std::int16_t command = cmCancel;
  for (;;) {
    command = dialog.Run(values);
    if (c.teach != nullptr && command >= cmTeach && command <= cmMod) {
      if (!c.teach->Command(command, jog, values, dialog)) ok = false;
    }
    if (command == cmSpindel) ManualSpindle(c);
    if (command == cmOk || command == cmCancel || !ok) break;
    const std::int32_t step = kJogSteps[std::min<std::size_t>(values.step, kJogSteps.size() - 1)];
    if (!Move(m, command, step, jog)) {
      ok = false;
      JogFromMachine(m, rv, jog);
    }
    ShowJogPosition(jog, values);
  }
  dialog.Close();
  // Teach-in greys "~A~bbruch" and, when the store is full, "~T~each"; both
  // are needed again by later dialogs and Offset commands.
  c.ui.Tui().EnableCommand(static_cast<std::uint16_t>(cmCancel));
  c.ui.Tui().EnableCommand(static_cast<std::uint16_t>(cmTeach));

  if (command == cmOk) {
    if (c.teach != nullptr) c.teach->Finish();
    // The machine position reached, also after teach-in moved the origin of
    // the displays: the work offset is where the machine stands.
    rv.offsetXMil = jog.originX + jog.x;
    rv.offsetYMil = jog.originY + jog.y;
    memory.zOffset = jog.z;
    memory.rememberedStep = values.step;
  }
  ReferenceRun(c);
  m.EndMotion();
}

}  // namespace kant
