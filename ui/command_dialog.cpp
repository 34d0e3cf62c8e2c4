#include "ui/command_dialog.h"

#include "ui/application.h"
#include "ui/field_format.h"

namespace kant {

CommandDialog::CommandDialog(OperatorApplication& ui, tui::Rect bounds, std::string title)
    : tui::Dialog(ui.Tui(), bounds, std::move(title)), ui_(&ui) {}

void CommandDialog::HandleEvent(tui::Event& event) {
  if (event.kind == tui::EventKind::Key) event.key = TranslateDialogKey(event.key);
  tui::Dialog::HandleEvent(event);
  if (event.kind == tui::EventKind::Command && Running()) {
    EndModal(event.command);
    event.Clear();
  }
}

bool CommandDialog::Valid(std::uint16_t command) {
  if (!tui::Dialog::Valid(command)) return false;
  // The code is taken over only when the dialog really ends with it: a command
  // refused by a field must not linger and fire after a later Esc.
  if (command != tui::kCmValid && (command < tui::kCmOk || command > tui::kCmNo)) {
    ui_->nextCommand = static_cast<std::int16_t>(command);
  }
  return true;
}

OperatorApplication* UiOf(const tui::View& view) {
  for (const tui::View* p = &view; p != nullptr; p = p->Owner()) {
    if (const auto* dialog = dynamic_cast<const CommandDialog*>(p)) return &dialog->Ui();
  }
  return nullptr;
}

AlarmText::AlarmText(tui::Rect bounds, std::string text)
    : tui::StaticText(bounds, std::move(text)) {
  SetColorIndex(tui::colors::kReserved);
}

}  // namespace kant
