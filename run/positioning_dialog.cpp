#include "run/positioning_dialog.h"

#include <memory>
#include <utility>

#include "common/cp437.h"
#include "ui/application.h"
#include "ui/command_dialog.h"
#include "ui/commands.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// The window: turns the keypad digits into the move buttons' hot keys
// before the standard handling sees them. A hot key goes to the newest button
// that carries it, ahead of labels: the teach list's "~M~od", added last,
// shares its letter with the step label "~m~il/1".
class PositioningWindow : public CommandDialog {
 public:
  using CommandDialog::CommandDialog;
  void HandleEvent(tui::Event& event) override {
    if (event.kind == tui::EventKind::Key) {
      event.key = PositioningKey(event.key);
      if (PressButtonFor(event.key)) {
        event.Clear();
        return;
      }
    }
    CommandDialog::HandleEvent(event);
  }

 private:
  bool PressButtonFor(KeyCode key) {
    // Plain letters belong to an input line that has the focus.
    const bool plain = dynamic_cast<tui::InputLine*>(FocusedLeaf()) == nullptr;
    const auto& children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* button = dynamic_cast<tui::Button*>(it->get());
      if (button == nullptr || button->Disabled()) continue;
      if (tui::HotKeyMatches(key, tui::HotLetter(button->Title()), plain)) {
        button->Press();
        return true;
      }
    }
    return false;
  }
};

// The axes' letters around the move buttons: Y above the Y buttons, Z beside
// the Z buttons, X beside the X+ button.
std::string AxisLetters() {
  return "Y\n" + std::string(31, ' ') + "Z\n\n" + std::string(13, ' ') + "X";
}

}  // namespace

KeyCode PositioningKey(KeyCode key) {
  struct Pair {
    char keypad, hot;
  };
  static constexpr Pair kPairs[] = {{'8', 'E'}, {'9', 'R'}, {'4', 'S'},
                                    {'6', 'D'}, {'2', 'X'}, {'3', 'C'}};
  for (const Pair& p : kPairs) {
    if (key == keys::KeypadKey(p.keypad)) return keys::AltLetter(p.hot);
  }
  return key;
}

PositioningDialog::~PositioningDialog() { Close(); }

bool PositioningDialog::Build(OperatorApplication& ui, bool withTeach) {
  Close();
  auto d = std::make_unique<PositioningWindow>(ui, Rect{0, 0, 70, 21}, "");
  RecordBinding<PositioningValues> b;
  d->Add<tui::StaticText>(Rect{4, 2, 59, 4},
                          "Offset manuell ansteuern" + std::string(19, ' ') + "X: 000.00 \xB3");
  d->Add<tui::StaticText>(Rect{46, 3, 67, 7}, " Y: 000.00 \xB3 mm\n(Z:  00.00)\xB3");
  d->Add<tui::StaticText>(Rect{32, 5, 65, 11}, AxisLetters());
  d->Add<tui::StaticText>(Rect{23, 9, 32, 10}, "\xC4\xC4\xC4\xB3\xC4\xC4\xC4");
  d->Add<tui::Button>(Rect{18, 6, 34, 8}, "~E~ (8) links", cmLinks, false);
  d->Add<tui::Button>(Rect{18, 12, 34, 14}, "~X~ (2) rechts", cmRechts, false);
  d->Add<tui::Button>(Rect{31, 9, 47, 11}, "~D~ (6) vorw.", cmVorw, false);
  d->Add<tui::Button>(Rect{5, 9, 21, 11}, "~S~ (4) zurück"_cp, cmZurueck, false);
  d->Add<tui::Button>(Rect{50, 7, 65, 9}, "~R~ (9) auf", cmAuf, false);
  d->Add<tui::Button>(Rect{50, 11, 65, 13}, "~C~ (3) ab", cmAb, false);
  d->Add<tui::Button>(Rect{1, 1, 1, 1}, "~^~", cmSpindel, false);
  // Five rows, so that "10000" is shown with the other steps.
  auto* steps = b.Add<tui::RadioButtons>(
      *d, &PositioningValues::step, Rect{5, 15, 18, 20},
      std::vector<std::string>{"   1  ~1~", "  10  ~2~", " 100  ~3~", "1000  ~4~", "10000 ~5~"});
  d->Add<tui::Label>(Rect{4, 14, 10, 15}, "~m~il/1", steps);
  if (withTeach) d->Add<tui::Button>(Rect{50, 14, 65, 16}, "~T~each", cmTeach, false);
  d->Add<tui::Button>(Rect{50, 16, 65, 18}, "~A~bbruch", cmCancel, false);
  d->Add<tui::Button>(Rect{50, 18, 65, 20}, "~O~k", cmOk, true);
  b.Add<TextDisplay>(*d, &PositioningValues::xText, Rect{50, 2, 56, 3});
  b.Add<TextDisplay>(*d, &PositioningValues::yText, Rect{50, 3, 56, 4});
  b.Add<TextDisplay>(*d, &PositioningValues::zText, Rect{51, 4, 56, 5});
  if (!d->Valid(tui::kCmValid)) {
    ui.OutOfMemoryBox();
    return false;
  }
  ui_ = &ui;
  binding_ = std::move(b);
  window_ = ui.Tui().Open(std::move(d));
  return true;
}

std::int16_t PositioningDialog::Run(PositioningValues& values) {
  if (window_ == nullptr || !ui_->Tui().IsOpen(window_)) return cmCancel;
  tui::DataRecord record = binding_.Record(values);
  const std::int16_t result = ui_->ExecuteOpenDialog(*window_, &record);
  // Read back after cancel too: the step chosen stays chosen.
  window_->GetData(record);
  binding_.Take(record, values);
  return result;
}

void PositioningDialog::Close() {
  if (window_ == nullptr) return;
  tui::Application& app = ui_->Tui();
  if (app.IsOpen(window_)) app.Close(window_);
  window_ = nullptr;
  ui_ = nullptr;
  binding_ = RecordBinding<PositioningValues>();
}

}  // namespace kant
