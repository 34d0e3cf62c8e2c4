/*
 * Builds the dialogs' numeric input fields and read-only displays on the toolkit's input line and
 * static text, using the formats of ui/field_format.h. A field gets its text through SetValue and
 * filters keys in FilterKey. When asked Valid, it checks that text and opens a range error box
 * below itself on failure. GetValue hands back only a value that passes the check.
 */
#include "ui/fields.h"

#include <memory>

#include "ui/application.h"
#include "ui/command_dialog.h"
#include "ui/commands.h"

namespace kant {
NumericField::NumericField(tui::Rect bounds, int length) : tui::InputLine(bounds, length) {
  // Overwrite mode, so typing replaces the padded digits instead of pushing them along.
  SetOverwrite(true);
}

bool NumericField::FilterKey(tui::Event& event) {
  // ClassifyFieldKey only compares the minimum with zero, so -1 and 0 carry all it needs.
  switch (ClassifyFieldKey(event.key, IsReal(), NegativeMinimum() ? -1 : 0,
                           NegativeMinimum() ? -1.0 : 0.0)) {
    case FieldKeyAction::NextField:
      // Rewritten to Tab and not consumed, so the dialog moves the focus forward.
      event.key = keys::kTab;
      return false;
    case FieldKeyAction::PreviousField:
      event.key = keys::kShiftTab;
      return false;
    case FieldKeyAction::Edit:
      // Tab and Shift+Tab are the dialog's: they move the focus.
      return event.key != keys::kTab && event.key != keys::kShiftTab;
    case FieldKeyAction::TypeIn:
      // Keeps the upper byte of the key code and puts FieldKeyChar's character in the lower one,
      // so a ',' typed into a RealField is edited in as '.'.
      event.key = static_cast<KeyCode>((event.key & 0xFF00) | FieldKeyChar(event.key, IsReal()));
      return true;
    case FieldKeyAction::Refuse:
      return false;
  }
  return false;
}

bool NumericField::Valid(std::uint16_t command) {
  // "~E~nde" leaves without checks, as does cancel.
  const auto ende = static_cast<std::uint16_t>(cmEnde);
  if (command == tui::kCmValid || command == tui::kCmCancel || command == ende) return true;
  if (CheckValue()) return true;
  // On a failed check the bell sounds, the focus goes back to this field and the modal error box
  // opens; false refuses the command.
  if (tui::Application* app = App()) app->Bell();
  Focus();
  ShowRangeError();
  return false;
}

void NumericField::ShowRangeError() {
  OperatorApplication* ui = UiOf(*this);
  if (ui == nullptr) return;
  // One row below the field, at its left column, in desktop coordinates.
  const tui::Rect field = ScreenBounds();
  const tui::Rect desktop = ui->Tui().DesktopBounds();
  // Screen coordinates are made relative to the desktop, one row lower, so the box opens just
  // under the field.
  const int left = field.left - desktop.left;
  const int top = field.top - desktop.top + 1;
  auto box = std::make_unique<CommandDialog>(
      *ui, tui::Rect{left, top, left + ErrorBoxWidth(), top + 6}, "Eingabefehler!");
  box->SetCentred(false);
  const RangeErrorLines lines = ErrorLines();
  box->Insert(
      std::make_unique<tui::StaticText>(tui::Rect{2, 1, 2 + static_cast<int>(lines.max.size()), 4},
                                        lines.max + "\n" + lines.actual + "\n" + lines.min));
  box->Insert(std::make_unique<tui::Button>(tui::Rect{15, 2, 21, 4}, "Oh", tui::kCmCancel, false));
  // Runs modally until Oh (cancel) closes it; the field then takes the focus again.
  ui->Tui().ExecDialog(std::move(box));
  Focus();
}

// ---- IntField ----

IntField::IntField(tui::Rect bounds, int length, std::int32_t minimum, std::int32_t maximum)
    : NumericField(bounds, length), length_(length), minimum_(minimum), maximum_(maximum) {}

bool IntField::CheckValue() {
  std::int32_t value = 0;
  return CheckValue(value);
}

bool IntField::CheckValue(std::int32_t& value) {
  // Writes 0 into the field itself, so an emptied field shows 0 after the check.
  if (Text().empty()) SetText("0");
  return CheckIntField(Text(), minimum_, maximum_, value);
}

RangeErrorLines IntField::ErrorLines() const {
  return IntRangeErrorLines(minimum_, maximum_, Text());
}

void IntField::SetValue(const tui::FieldValue& value) {
  if (const auto* n = std::get_if<std::int32_t>(&value)) {
    SetText(IntFieldText(*n, length_, minimum_));
  }
}

void IntField::GetValue(tui::FieldValue& value) const {
  std::int32_t parsed = 0;
  if (CheckIntField(Text(), minimum_, maximum_, parsed)) value = parsed;
}

// ---- RealField ----

RealField::RealField(tui::Rect bounds, int length, double minimum, double maximum, int decimals)
    : NumericField(bounds, length),
      length_(length),
      minimum_(minimum),
      maximum_(maximum),
      decimals_(decimals) {}

bool RealField::CheckValue() {
  double value = 0.0;
  return CheckValue(value);
}

bool RealField::CheckValue(double& value) const {
  // Unlike IntField, an empty text is not turned into 0 and fails the check.
  return CheckRealField(Text(), minimum_, maximum_, value);
}

RangeErrorLines RealField::ErrorLines() const {
  return RealRangeErrorLines(minimum_, maximum_, decimals_, Text());
}

void RealField::SetValue(const tui::FieldValue& value) {
  if (const auto* x = std::get_if<double>(&value)) {
    SetText(RealFieldText(*x, length_, decimals_, minimum_));
  }
}

void RealField::GetValue(tui::FieldValue& value) const {
  double parsed = 0.0;
  if (CheckValue(parsed)) value = parsed;
}

// ---- Displays ----

TextDisplay::TextDisplay(tui::Rect bounds) : tui::StaticText(bounds, "") {}

void TextDisplay::SetValue(const tui::FieldValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    // value_ holds the text cut to the width, without the blank padding, and is what GetValue
    // returns.
    value_ = s->substr(0, static_cast<std::size_t>(std::max(0, Width())));
    SetText(TextDisplayText(value_, Width()));
  }
}

void TextDisplay::GetValue(tui::FieldValue& value) const { value = value_; }

NumberDisplay::NumberDisplay(tui::Rect bounds, int width)
    : tui::StaticText(bounds, ""), width_(width) {}

void NumberDisplay::SetValue(const tui::FieldValue& value) {
  if (const auto* n = std::get_if<std::int32_t>(&value)) {
    // The full number is kept; only the shown text is cut to width_ digits.
    value_ = *n;
    SetText(NumberDisplayText(value_, width_));
  }
}

void NumberDisplay::GetValue(tui::FieldValue& value) const { value = value_; }

}  // namespace kant
