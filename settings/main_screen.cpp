/*
 * Builds the operator's main screen from static text rows laid out at fixed window columns. Their
 * frame and placeholder texts lie under the bound fields. Each field edits a member of MainValues
 * within bounds taken from the work area and the job's vector count. Start and Nutzen are greyed
 * in the application while no job is loaded, and RunBoundDialog returns the command that closed
 * the screen.
 */
#include "settings/main_screen.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "ui/application.h"
#include "ui/bound_dialog.h"
#include "ui/box_text.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// Rows of a static text that starts in window column 4; text goes in by the
// window column of its first character.
class TextRow {
 public:
  // The 73 cells cover window columns 4 to 76, the width of the StaticText rectangles from 4 to
  // 77; a framed row puts a character at columns 4 and 56.
  explicit TextRow(bool framed) : cells_(73, ' ') {
    if (framed) {
      Put(4, "\xB3");
      Put(56, "\xB3");
    }
  }
  TextRow& Put(int column, std::string_view text) {
    // Window column 4 maps to cell 0, so Put(61, "Anzahl") writes from cell 57; the text
    // overwrites cells and does not shift the rest of the row.
    cells_.replace(static_cast<std::size_t>(column - 4), text.size(), text);
    return *this;
  }
  std::string Text() const {
    std::string s = cells_;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

 private:
  std::string cells_;
};

std::string BorderRow(char left, char right) {
  // The 1 + 51 + 1 cells span columns 4 to 56, the same columns as the sides of a framed row.
  return TextRow(false)
      .Put(4, std::string(1, left) + std::string(51, '\xC4') + std::string(1, right))
      .Text();
}

std::string NameBox(const Product& product) {
  const std::string line(19, '\xC4');
  // The box starts at column 30 and its top and bottom rows are 21 cells wide, so its middle row
  // lines up with them only when versionText has 17 characters.
  return JoinRows(
      {TextRow(false).Put(30, "\xDA" + line + "\xBF").Text(),
       TextRow(false).Put(30, "\xB3 " + std::string(product.versionText) + " \xB3").Text(),
       TextRow(false).Put(30, "\xC0" + line + "\xD9").Text()});
}

std::string FrameTop() {
  return JoinRows({BorderRow('\xDA', '\xBF'), TextRow(true).Put(61, "Anzahl").Text(),
                   TextRow(true).Put(21, "mm").Put(32, "mm").Text()});
}

std::string FrameMiddle() {
  auto row = [](const char* axis, const char* range, const char* counter) {
    // Each placeholder starts at the column of the field laid over it on window rows 9 and 10:
    // scale at 11, offset at 21, clip at 32, vectors at 46, the counter display at 68.
    return TextRow(true)
        .Put(7, axis)
        .Put(11, ".1.0000.")
        .Put(21, ".+000,00.")
        .Put(32, ".000,00.")
        .Put(42, range)
        .Put(46, ".00000.")
        .Put(61, counter)
        .Put(68, "....")
        .Text();
  };
  return JoinRows({row("X:", "von", "Gesamt"), row("Y:", "bis", "Fertig")});
}

std::string FrameBottom() {
  // These are window rows 11 to 14: the texts at columns 32 and 47 lie under the extent displays,
  // and the Z placeholders at 11 and 21 lie under the Platte and Unterl. fields.
  return JoinRows({TextRow(true).Text(),
                   TextRow(true)
                       .Put(32, "000,00")
                       .Put(39, "<")
                       .Put(42, "X")
                       .Put(45, "<")
                       .Put(47, "000,00")
                       .Put(61, "Datei:")
                       .Text(),
                   TextRow(true)
                       .Put(7, "Z:")
                       .Put(11, ".01.50.")
                       .Put(21, ".01.50.")
                       .Put(29, "mm")
                       .Put(32, "000,00")
                       .Put(39, "<")
                       .Put(42, "Y")
                       .Put(45, "<")
                       .Put(47, "000,00")
                       .Text(),
                   BorderRow('\xC0', '\xD9')});
}

BoundDialog<MainValues> BuildMainScreen(OperatorApplication& ui, const MainValues& values,
                                        const MainScreenLimits& limits) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{1, 0, 79, 21}, "");
  RecordBinding<MainValues> b;
  d->Add<tui::StaticText>(Rect{4, 2, 77, 5}, NameBox(ui.GetProduct()));
  d->Add<tui::StaticText>(Rect{4, 6, 77, 9}, FrameTop());
  d->Add<tui::StaticText>(Rect{4, 9, 77, 11}, FrameMiddle());
  d->Add<tui::StaticText>(Rect{4, 11, 77, 15}, FrameBottom());

  const double x = limits.workArea.x;
  const double y = limits.workArea.y;
  // A negative count is taken as none, so both vector fields then accept only 0; e.g. gesamt 1200
  // allows 0 to 1200.
  const std::int32_t vectors = values.gesamt > 0 ? values.gesamt : 0;
  using V = MainValues;
  auto* scaleX = b.Add<RealField>(*d, &V::scaleX, Rect{11, 9, 19, 10}, 6, 0.0, 9.9999, 4);
  d->Add<tui::Label>(Rect{10, 7, 19, 8}, "Sc~a~le", scaleX);
  b.Add<RealField>(*d, &V::scaleY, Rect{11, 10, 19, 11}, 6, 0.0, 9.9999, 4);
  // Offsets span the work area both ways and clips only forward: with the default 495 mm X travel,
  // offsetX takes -495 to 495 and clipX 0 to 495.
  auto* offsetX = b.Add<RealField>(*d, &V::offsetX, Rect{21, 9, 30, 10}, 7, -x, x, 2);
  d->Add<tui::Label>(Rect{20, 7, 27, 8}, "O~f~fset", offsetX);
  b.Add<RealField>(*d, &V::offsetY, Rect{21, 10, 30, 11}, 7, -y, y, 2);
  auto* clipX = b.Add<RealField>(*d, &V::clipX, Rect{32, 9, 40, 10}, 6, 0.0, x, 2);
  d->Add<tui::Label>(Rect{31, 7, 37, 8}, "~C~lip", clipX);
  b.Add<RealField>(*d, &V::clipY, Rect{32, 10, 40, 11}, 6, 0.0, y, 2);
  auto* from = b.Add<IntField>(*d, &V::vektorenVon, Rect{46, 9, 53, 10}, 5, 0, vectors);
  d->Add<tui::Label>(Rect{41, 7, 50, 8}, "~V~ektoren", from);
  b.Add<IntField>(*d, &V::vektorenBis, Rect{46, 10, 53, 11}, 5, 0, vectors);
  auto* board = b.Add<RealField>(*d, &V::platte, Rect{11, 13, 18, 14}, 5, 0.0, 25.0, 2);
  d->Add<tui::Label>(Rect{10, 12, 18, 13}, "~P~latte", board);
  auto* underlay = b.Add<RealField>(*d, &V::unterlage, Rect{21, 13, 28, 14}, 5, 0.5, 25.0, 2);
  d->Add<tui::Label>(Rect{20, 12, 28, 13}, "~U~nterl.", underlay);
  b.Add<NumberDisplay>(*d, &V::gesamt, Rect{68, 9, 75, 10}, 5);
  b.Add<NumberDisplay>(*d, &V::fertig, Rect{68, 10, 75, 11}, 5);
  b.Add<TextDisplay>(*d, &V::xMinText, Rect{32, 12, 38, 13});
  b.Add<TextDisplay>(*d, &V::yMinText, Rect{32, 13, 38, 14});
  b.Add<TextDisplay>(*d, &V::xMaxText, Rect{47, 12, 53, 13});
  b.Add<TextDisplay>(*d, &V::yMaxText, Rect{47, 13, 53, 14});
  b.Add<TextDisplay>(*d, &V::jobNameText, Rect{61, 13, 73, 14});

  // A job must be loaded before it can be run or repeated in panels.
  tui::Application& app = ui.Tui();
  // Both states are set on every build, so a job loaded since the last build enables the two
  // commands again.
  for (const std::int16_t command : {cmStart, cmNutzen}) {
    const auto code = static_cast<std::uint16_t>(command);
    if (limits.noJobLoaded)
      app.DisableCommand(code);
    else
      app.EnableCommand(code);
  }
  // These two buttons have a zero rectangle and take no cells of the window.
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~\xF8~", cmDosShell, false);
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~^~", cmSpindel, false);
  // F3 opens the preview; a key without a button, so the screen keeps its
  // buttons and tab stops.
  d->Add<tui::KeyCommand>(keys::kF3, static_cast<std::uint16_t>(cmVorschau));
  d->Add<tui::Button>(Rect{5, 16, 19, 18}, "~K~onfig.", cmKonfig, false);
  d->Add<tui::Button>(Rect{5, 18, 19, 20}, "~N~utzen", cmNutzen, false);
  d->Add<tui::Button>(Rect{23, 16, 37, 18}, "~T~ools", cmTools, false);
  d->Add<tui::Button>(Rect{23, 18, 37, 20}, "~O~ffset", cmOffset, false);
  d->Add<tui::Button>(Rect{41, 16, 55, 18}, "~S~tart", cmStart, false);
  d->Add<tui::Button>(Rect{41, 18, 55, 20}, "~E~nde", cmEnde, false);
  d->Add<tui::Button>(Rect{60, 16, 74, 18}, "~L~aden", cmLaden, false);
  if (limits.noJobLoaded) {
    // With no job loaded, the focus moves two steps on from where the dialog first puts it.
    d->SelectNext(true);
    d->SelectNext(true);
  }
  return {std::move(d), std::move(b)};
}

}  // namespace

std::int16_t RunMainScreen(OperatorApplication& ui, MainValues& values,
                           const MainScreenLimits& limits) {
  // A new screen is built on each call, so the limits and the vector count in values are read
  // afresh each time.
  return RunBoundDialog(ui, BuildMainScreen(ui, values, limits), values);
}

}  // namespace kant
