/*
 * Builds the dialog window: drawing fills the interior, frames it and centres a clipped title in
 * the top line. Event handling lets the child views see each event first, then turns Tab or
 * Shift+Tab into a focus move, Esc into the cancel command, and Enter into a default broadcast.
 * Commands kCmOk to kCmNo end a modal run.
 */
#include "platform/tui/dialog.h"

#include "platform/tui/application.h"
#include "platform/tui/controls.h"

namespace kant::tui {

Dialog::Dialog(Application& app, Rect bounds, std::string title)
    : Group(bounds), title_(std::move(title)) {
  SetApp(&app);
  SetSelectable(true);
}

Dialog::Dialog(Rect bounds, std::string title) : Group(bounds), title_(std::move(title)) {
  SetSelectable(true);
}

void Dialog::SetTitle(std::string title) {
  title_ = std::move(title);
  DrawView();
}

bool Dialog::Active() const {
  if (Owner() == nullptr) return true;
  return Owner()->Current() == this;
}

void Dialog::EndModal(std::uint16_t command) {
  Application* app = App();
  if (app != nullptr && app->ModalView() == this) app->EndModal(command);
}

std::uint8_t Dialog::MapColor(int index) const {
  if (Application* app = App()) return app->DialogColor(index);
  return 0x70;
}

void Dialog::DrawBackground(Canvas& canvas) {
  const Rect all{0, 0, Width(), Height()};
  const bool active = Active();
  const std::uint8_t interior = DialogColor(colors::kFramePassive);
  const std::uint8_t frame = DialogColor(active ? colors::kFrameActive : colors::kFramePassive);
  canvas.Fill(all, ' ', interior);
  DrawFrame(canvas, all, active ? kDoubleFrame : kSingleFrame, frame);
  if (!title_.empty() && Width() > 4) {
    std::string shown = " " + title_ + " ";
    // The room leaves two cells at each end of the top line; a width of 10 gives room 6, so "
    // Settings " is cut to " Setti" and drawn at x = 2.
    const int room = Width() - 4;
    if (static_cast<int>(shown.size()) > room) shown.resize(static_cast<std::size_t>(room));
    const int x = (Width() - static_cast<int>(shown.size())) / 2;
    canvas.Text(x, 0, shown, frame);
  }
}

void Dialog::HandleEvent(Event& event) {
  // Children see the event first, so a focused control that consumes Tab, Esc or Enter keeps it.
  Group::HandleEvent(event);
  if (event.kind == EventKind::Key) {
    if (event.key == keys::kTab || event.key == keys::kShiftTab) {
      SelectNext(event.key == keys::kShiftTab);
      event.Clear();
      return;
    }
    if (event.key == keys::kEsc) {
      // Esc is rewritten rather than cleared so that the command check below can end the run in
      // this same call.
      event = Event::Command(kCmCancel);
    } else if (event.key == keys::kEnter) {
      Event bc = Event::Broadcast(kBcDefault, this);
      Group::HandleEvent(bc);
      event.Clear();
      return;
    }
  }
  if (event.kind == EventKind::Command && event.command >= kCmOk && event.command <= kCmNo) {
    // While not running modally, the command is left in the event for the caller.
    if (running_) {
      EndModal(event.command);
      event.Clear();
    }
  }
}

}  // namespace kant::tui
