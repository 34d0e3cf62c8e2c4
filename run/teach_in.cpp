#include "run/teach_in.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/numbers.h"
#include "job/teach_file.h"
#include "ui/application.h"
#include "ui/command_dialog.h"
#include "ui/commands.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// The teach list: running number, tool, X and Y of the shown position, and
// the buttons that walk through the taught positions and correct them. Its
// values bind after those of the positioning dialog.
void AddTeachList(PositioningDialog& dialog, std::int32_t xLimit, std::int32_t yLimit) {
  CommandDialog* d = dialog.Window();
  if (d == nullptr) return;
  RecordBinding<PositioningValues>& b = dialog.Binding();
  d->Add<tui::StaticText>(Rect{23, 15, 26, 16}, "N:");
  d->Add<tui::StaticText>(Rect{23, 16, 26, 17}, "T:");
  d->Add<tui::StaticText>(Rect{23, 17, 26, 18}, "X:");
  d->Add<tui::StaticText>(Rect{23, 18, 26, 19}, "Y:");
  b.Add<NumberDisplay>(*d, &PositioningValues::teachN, Rect{27, 15, 31, 16}, 4);
  b.Add<IntField>(*d, &PositioningValues::teachT, Rect{27, 16, 31, 17}, 2, 0, 14);
  b.Add<IntField>(*d, &PositioningValues::teachX, Rect{27, 17, 34, 18}, 5, 0, xLimit);
  b.Add<IntField>(*d, &PositioningValues::teachY, Rect{27, 18, 34, 19}, 5, 0, yLimit);
  d->Add<tui::Button>(Rect{37, 14, 46, 16}, "~+~ Pos", cmPosPlus, false);
  d->Add<tui::Button>(Rect{37, 16, 46, 18}, "~-~ Pos", cmPosMinus, false);
  d->Add<tui::Button>(Rect{37, 18, 46, 20}, "~M~od", cmMod, false);
}

}  // namespace

bool TeachInSession::Command(std::int16_t command, JogState& jog, PositioningValues& values,
                             PositioningDialog& dialog) {
  if (command == cmTeach) {
    if (state_.active)
      TeachPosition(jog, values);
    else
      StartTeach(jog, values, dialog);
    return true;
  }
  if (!state_.active) return true;
  // Each of the others moves X and Y: not while the tool is in the work
  // (nothing is changed then, and positioning goes on).
  if ((command == cmPosMinus || command == cmPosPlus || command == cmMod) &&
      !MayMoveXY(motion_, op_)) {
    return true;
  }
  switch (command) {
    case cmPosMinus:
      return PreviousPosition(jog, values);
    case cmPosPlus:
      return NextPosition(jog, values);
    case cmMod:
      ModifyPosition(jog, values);
      return true;
    default:
      return true;
  }
}

Vector TeachInSession::Taught(RecordNumber position) const {
  return job_.store.AtPosition(position);
}

void TeachInSession::SetTaught(RecordNumber position, const Vector& v) {
  job_.store.SetRecord(job_.store.Order(position), v);
}

void TeachInSession::StartTeach(JogState& jog, PositioningValues& values,
                                PositioningDialog& dialog) {
  const RecordNumber capacity = job_.store.capacity();
  if (job_.count >= capacity + 1) {
    op_.MessageBox(BoxKind::Stop, "Nicht genug Speicherplatz für Vektoren"_cp, "~A~bbruch");
    ui_.Tui().DisableCommand(static_cast<std::uint16_t>(cmTeach));
    return;
  }
  state_.first = state_.next = state_.current = job_.count + 1;
  state_.last = capacity;
  state_.active = true;

  // The teach origin: the machine still cannot leave the clip window.
  jog.originX += jog.x;
  jog.originY += jog.y;
  jog.xLimit -= jog.x;
  jog.yLimit -= jog.y;
  jog.x = jog.y = 0;
  jog.teachOrigin = true;
  ShowJogPosition(jog, values);

  values.teachX = values.teachY = 0;
  values.teachT = 1;
  values.teachN = 0;
  // Positioning now ends with "~O~k" (or Esc), which offers the file.
  ui_.Tui().DisableCommand(static_cast<std::uint16_t>(cmCancel));
  AddTeachList(dialog, jog.xLimit, jog.yLimit);
}

void TeachInSession::TeachPosition(const JogState& jog, PositioningValues& values) {
  if (state_.next > state_.last) {
    op_.MessageBox(BoxKind::Stop, "Kein Speicherplatz für weitere Vektoren"_cp, "~A~bbruch");
    return;
  }
  Vector r;
  r.x = jog.x;
  r.y = jog.y;
  r.tool = static_cast<std::uint8_t>(values.teachT & 0xFF);
  SetTaught(state_.next, r);
  values.teachX = jog.x;
  values.teachY = jog.y;
  ++state_.next;
  ++values.teachN;
  state_.current = state_.next - 1;
}

bool TeachInSession::VisitCurrent(JogState& jog, PositioningValues& values) {
  const Vector r = Taught(state_.current);
  bool ok = true;
  motion_.JogXY(r.x - jog.x, r.y - jog.y, ok);
  JogFromMachine(motion_, runtime_, jog);
  ShowJogPosition(jog, values);
  if (!ok) return false;
  values.teachT = r.tool;
  values.teachX = r.x;
  values.teachY = r.y;
  return true;
}

bool TeachInSession::PreviousPosition(JogState& jog, PositioningValues& values) {
  if (state_.current <= state_.first) return true;
  --state_.current;
  if (!VisitCurrent(jog, values)) {
    ++state_.current;
    return false;
  }
  values.teachN = state_.current - state_.first + 1;
  return true;
}

bool TeachInSession::NextPosition(JogState& jog, PositioningValues& values) {
  if (state_.current + 1 >= state_.next) return true;
  ++state_.current;
  if (!VisitCurrent(jog, values)) {
    --state_.current;
    return false;
  }
  ++values.teachN;
  return true;
}

void TeachInSession::ModifyPosition(JogState& jog, PositioningValues& values) {
  Vector r = Taught(state_.current);
  // A coordinate left as shown while the machine was moved takes the
  // machine's position; a typed one is stored and the machine goes there.
  if (r.x == values.teachX && values.teachX != jog.x) values.teachX = jog.x;
  if (r.y == values.teachY && values.teachY != jog.y) values.teachY = jog.y;
  r.tool = static_cast<std::uint8_t>(values.teachT & 0xFF);
  r.x = values.teachX;
  r.y = values.teachY;
  SetTaught(state_.current, r);
  bool ok = true;
  motion_.JogXY(values.teachX - jog.x, values.teachY - jog.y, ok);
  // Where the machine stands after the move, also when it was given up on the
  // way or Z was lowered again by "Weiter": the displays and the next taught
  // position follow the machine, not the list.
  JogFromMachine(motion_, runtime_, jog);
  ShowJogPosition(jog, values);
}

void TeachInSession::Finish() {
  if (!state_.active || state_.next == state_.first) return;
  if (!op_.MessageBox(BoxKind::Hint, "Teach-In Datei schreiben?", "~J~a", "~N~ein")) return;
  // Until the file is written, the taught positions are given up only when
  // the operator says so: a cancelled selection asks, a file that cannot be
  // written is reported and the selection offered again.
  for (;;) {
    FileSpec spec = configFile_;
    spec.mask = "*.NCD";
    if (!op_.SelectFile(spec)) {
      if (op_.MessageBox(BoxKind::Caution, "Die geteachten Positionen verwerfen?", "~J~a",
                         "~N~ein")) {
        break;
      }
      continue;
    }
    if (WriteTeachFileLines(spec.Path(), TeachFileLines(job_.store, state_.first, state_.next))) {
      break;
    }
    op_.MessageBox(BoxKind::Stop, "Fehler beim Öffnen der Teach-In Datei"_cp, "~A~bbruch");
  }
  state_.active = false;
}

}  // namespace kant
