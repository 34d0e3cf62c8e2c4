#include "ui/spindle_dialog.h"

#include <memory>
#include <string>

#include "common/cp437.h"
#include "ui/application.h"
#include "ui/command_dialog.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// Heading and text are kept to the length the callers' texts are written for.
constexpr std::size_t kMaxTextLength = 255;

std::string Clip(std::string_view text) { return std::string(text.substr(0, kMaxTextLength)); }

// The fixed part of the text; its bar in column 30 goes on in the caller's
// text, whose right-hand side labels the buttons and the speed field.
std::string SafetyText() {
  return "Stellen Sie sicher, daß  │  Spannz.\r"
         "das Wiederanlaufen       │\r"
         "gefahrlos möglich ist!   │"_cp;
}

std::unique_ptr<CommandDialog> MakeWindow(OperatorApplication& ui, std::string_view heading,
                                          std::string_view text) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 64, 17}, "");
  d->Add<tui::StaticText>(Rect{5, 2, 59, 4}, Clip(heading));
  d->Add<tui::StaticText>(Rect{5, 5, 59, 9}, SafetyText());
  d->Add<tui::StaticText>(Rect{5, 9, 59, 14}, Clip(text));
  d->Add<IntField>(Rect{42, 11, 49, 12}, 5, 0, kManualSpindleMax);
  d->Add<tui::Button>(Rect{41, 5, 50, 7}, "A~U~F", cmSpannzangeAuf, false);
  d->Add<tui::Button>(Rect{51, 5, 60, 7}, "~Z~U", cmSpannzangeZu, false);
  d->Add<tui::Button>(Rect{41, 9, 50, 11}, "~E~IN", cmSpindelEin, false);
  d->Add<tui::Button>(Rect{51, 9, 60, 11}, "~A~US", cmSpindelAus, false);
  d->Add<tui::Button>(Rect{41, 14, 50, 16}, "~O~k", cmCancel, true);
  return d;
}

}  // namespace

SpindleDialog::~SpindleDialog() { CloseSpindleDialog(*this); }

bool BuildSpindleDialog(SpindleDialog& dialog, OperatorApplication& ui, std::string_view heading,
                        std::string_view text) {
  CloseSpindleDialog(dialog);
  ui.Tui().ShowMouse();
  std::unique_ptr<CommandDialog> window = MakeWindow(ui, heading, text);
  if (!window->Valid(tui::kCmValid)) {
    window.reset();
    ui.OutOfMemoryBox();
    return false;
  }
  dialog.ui_ = &ui;
  dialog.window_ = ui.Tui().Open(std::move(window));
  return true;
}

std::int16_t RunSpindleDialog(SpindleDialog& dialog, std::int32_t& speed, bool colletOpen) {
  CommandDialog* window = dialog.window_;
  if (window == nullptr || !dialog.ui_->Tui().IsOpen(window)) return cmCancel;
  OperatorApplication& ui = *dialog.ui_;
  // The spindle is never started with the collet open.
  const auto on = static_cast<std::uint16_t>(cmSpindelEin);
  if (colletOpen)
    ui.Tui().DisableCommand(on);
  else
    ui.Tui().EnableCommand(on);

  tui::DataRecord record{speed};
  window->SetData(record);
  const std::int16_t result = ui.ExecuteOpenDialog(*window);
  // Read back after every answer: the field gives only a valid value, so an
  // invalid text left behind by "~O~k" or Esc keeps the previous speed.
  window->GetData(record);
  tui::TakeValue(record.front(), speed);
  return result;
}

void CloseSpindleDialog(SpindleDialog& dialog) {
  if (dialog.window_ == nullptr) return;
  tui::Application& app = dialog.ui_->Tui();
  if (app.IsOpen(dialog.window_)) app.Close(dialog.window_);
  dialog.window_ = nullptr;
  dialog.ui_ = nullptr;
}

}  // namespace kant
