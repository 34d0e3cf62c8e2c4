/*
 * The operator side of the programs, built on the text toolkit: it owns a toolkit application
 * drawn with the programs' palette and runs dialogs through it, either freshly built and destroyed
 * or kept open and run again. Modal runs show the mouse pointer while the operator answers, and
 * afterwards hide it again if mouseHidden_ is set, so the hidden state that HideMouse sets lasts
 * across every dialog and box. notice_ holds the single wait notice, and any earlier notice is
 * closed before a new one opens.
 */
#include "ui/application.h"

#include "common/cp437.h"
#include "common/numbers.h"
#include "platform/tui/screen.h"
#include "ui/box_text.h"

namespace kant {

// Handed to the toolkit application in the constructor.
const tui::Palette kOperatorPalette = {
    0x71, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24, 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00, 0x37,
    0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00, 0x70,
    0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F,
    0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x00, 0x4E};

namespace {

using tui::Rect;

// The label in the kind box of MessageBox; a value outside the three kinds gives empty text.
std::string KindWord(BoxKind kind) {
  switch (kind) {
    case BoxKind::Hint:
      return "Hinweis:";
    case BoxKind::Caution:
      return "Achtung!";
    case BoxKind::Stop:
      return "STOP !!!";
  }
  return "";
}

// Newlines go only between rows: {"a", "b"} gives "a\nb", and no rows give "".
std::string JoinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k > 0) text += '\n';
    text += rows[k];
  }
  return text;
}

}  // namespace

OperatorApplication::OperatorApplication(tui::Backend& backend, const Product& product)
    : tui_(backend, kOperatorPalette), product_(&product) {
  tui_.Redraw();
}

// A wait notice still open is closed with the application.
OperatorApplication::~OperatorApplication() { CloseNotice(); }

std::int16_t OperatorApplication::ExecuteDialog(std::unique_ptr<CommandDialog> dialog,
                                                tui::DataRecord* data) {
  tui_.ShowMouse();
  std::int16_t result = cmCancel;
  // A rejected dialog is destroyed before the box opens, and the result stays cmCancel.
  if (dialog == nullptr || !dialog->Valid(tui::kCmValid)) {
    dialog.reset();
    OutOfMemoryBox();
  } else {
    if (data != nullptr) dialog->SetData(*data);
    CommandDialog* shown = tui_.Open(std::move(dialog));
    result = static_cast<std::int16_t>(tui_.ExecView(*shown));
    // Data is read back only on a non-cancel result, so cancelling leaves the caller's record
    // untouched; this must come before Close, after which shown is not used again.
    if (result != cmCancel && data != nullptr) shown->GetData(*data);
    tui_.Close(shown);
  }
  if (mouseHidden_) tui_.HideMouse();
  return result;
}

std::int16_t OperatorApplication::ExecuteOpenDialog(CommandDialog& dialog, tui::DataRecord* data) {
  tui_.ShowMouse();
  if (data != nullptr) dialog.SetData(*data);
  // Marks the already open dialog for redrawing, so the new data shows when it runs.
  tui_.Invalidate();
  const auto result = static_cast<std::int16_t>(tui_.ExecView(dialog));
  if (result != cmCancel && data != nullptr) dialog.GetData(*data);
  if (mouseHidden_) tui_.HideMouse();
  // The caller now carries out the answer on the machine, whose key poll
  // does not draw: the dialog is shown as it was left before that starts.
  tui_.Update();
  return result;
}

CommandDialog* OperatorApplication::OpenWindow(std::unique_ptr<CommandDialog> window) {
  if (window == nullptr || !window->Valid(tui::kCmValid)) {
    OutOfMemoryBox();
    return nullptr;
  }
  return tui_.Open(std::move(window));
}

void OperatorApplication::UpdateWindow(CommandDialog* window, const tui::DataRecord& data) {
  // A window that is no longer open is ignored rather than loaded.
  if (window == nullptr || !tui_.IsOpen(window)) return;
  window->SetData(data);
  tui_.Invalidate();
  tui_.Update();
}

void OperatorApplication::CloseWindow(CommandDialog*& window) {
  if (window == nullptr) return;
  // The caller's pointer is cleared even when the toolkit no longer has the window, so later calls
  // see null.
  if (tui_.IsOpen(window)) tui_.Close(window);
  window = nullptr;
}

bool OperatorApplication::MessageBox(BoxKind kind, std::string_view text, std::string_view button1,
                                     std::string_view button2) {
  auto box = std::make_unique<CommandDialog>(*this, Rect{0, 0, 41, 11}, "");
  box->Insert(std::make_unique<KindBox>(Rect{2, 2, 14, 5}));
  box->Insert(std::make_unique<tui::StaticText>(Rect{4, 3, 13, 4}, KindWord(kind)));
  box->Insert(std::make_unique<tui::StaticText>(Rect{19, 2, 38, 7}, JoinRows(MessageRows(text))));
  // With two buttons, button1 (cmYes) sits left and button2 (cmNo) right; a single button is
  // centred in the 41-column box.
  if (!button2.empty()) {
    box->Insert(
        std::make_unique<tui::Button>(Rect{22, 8, 34, 10}, std::string(button2), cmNo, false));
    box->Insert(
        std::make_unique<tui::Button>(Rect{9, 8, 21, 10}, std::string(button1), cmYes, false));
  } else {
    box->Insert(
        std::make_unique<tui::Button>(Rect{15, 8, 27, 10}, std::string(button1), cmYes, false));
  }
  tui_.ShowMouse();
  CommandDialog* shown = tui_.Open(std::move(box));
  const auto result = tui_.ExecView(*shown);
  tui_.Close(shown);
  if (mouseHidden_) tui_.HideMouse();
  // Only the yes answer gives true; No and any other ending give false.
  return result == tui::kCmYes;
}

void OperatorApplication::ShowNotice(std::string_view line1, std::string_view line2) {
  // Only one notice exists at a time.
  CloseNotice();
  auto notice = std::make_unique<CommandDialog>(*this, Rect{0, 0, 60, 4}, "");
  int row = 1;
  for (const std::string_view line : {line1, line2}) {
    // Each line is placed on its own row (1, then 2), and alarm lines get the alarm view.
    const NoticeLine laid = LayoutNoticeLine(line);
    const Rect bounds{laid.left, row, laid.left + laid.width, row + 1};
    if (laid.alarm)
      notice->Insert(std::make_unique<AlarmText>(bounds, laid.text));
    else
      notice->Insert(std::make_unique<tui::StaticText>(bounds, laid.text));
    ++row;
  }
  notice_ = tui_.Open(std::move(notice));
}

void OperatorApplication::CloseNotice() {
  if (notice_ == nullptr) return;
  tui_.Close(notice_);
  notice_ = nullptr;
}

void OperatorApplication::OutOfMemoryBox() {
  MessageBox(BoxKind::Stop, "Speicherüberlauf! ||Kann Dialogfenster nicht öffnen"_cp, "~A~bbruch");
}

void OperatorApplication::ShowStartBox(std::int32_t capacity) {
  auto box = std::make_unique<CommandDialog>(*this, Rect{0, 0, 36, 16}, "");
  // Ten rows, each starting with \x03: the version on row 1, eight empty rows, then the capacity
  // on row 10, filling the ten-row text area 2..12.
  std::string text = "\x03" + std::string(product_->versionText);
  for (int line = 2; line <= 9; ++line) text += "\n\x03";
  text += "\n\x03" + std::string(product_->capacityLabel) + IntToText(capacity);
  box->Insert(std::make_unique<tui::StaticText>(Rect{2, 2, 34, 12}, text));
  box->Insert(std::make_unique<tui::Button>(Rect{13, 13, 23, 15}, "~O~k", cmOk, true));
  ExecuteDialog(std::move(box));
}

void OperatorApplication::HideMouse() {
  // The flag is set first so dialogs that show the pointer hide it again when they finish.
  mouseHidden_ = true;
  tui_.HideMouse();
}

void OperatorApplication::ShowMouse() {
  mouseHidden_ = false;
  tui_.ShowMouse();
}

void OperatorApplication::SuspendScreen() { tui_.Suspend(); }

void OperatorApplication::ResumeScreen() { tui_.Resume(); }

std::string TerminalTooSmallText(int columns, int rows) {
  // Text comes as soon as either size falls short: 80 x 24 gives a message, 100 x 30 gives "".
  if (columns >= tui::Screen::kColumns && rows >= tui::Screen::kRows) return {};
  return "Das Terminal ist zu klein: " + IntToText(columns) + " x " + IntToText(rows) +
         ", gebraucht werden 80 x 25.";
}

}  // namespace kant
