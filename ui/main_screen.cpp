/*
 * Builds the main screen as one command dialog: four static texts draw the frame, captions and
 * dotted placeholders, and numeric fields and displays are laid over those placeholders at
 * matching columns. MainRecord and TakeMainRecord convert between MainValues and the dialog's data
 * record. Their order must follow the insertion order of the data views in BuildMainScreen, since
 * the record holds one value per data view in that order. RunMainScreen builds the dialog, runs it
 * on that record and copies the values back unless it was cancelled.
 */
#include "ui/main_screen.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "ui/application.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// Rows of a static text that starts in window column 4; text goes in by the
// window column of its first character.
class TextRow {
 public:
  // The 73 cells cover window columns 4 to 76. A framed row has its sides at columns 4 and 56,
  // where BorderRow's corners also land.
  explicit TextRow(bool framed) : cells_(73, ' ') {
    if (framed) {
      Put(4, "\xB3");
      Put(56, "\xB3");
    }
  }
  TextRow& Put(int column, std::string_view text) {
    // Column c goes to index c - 4, so Put(61, "Anzahl") writes indices 57 to 62. The text
    // overwrites cells instead of shifting them, and Put returns the row so that calls chain.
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

std::string Rows(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows) {
    // A separator goes before every row but the first, so the result has no trailing newline.
    if (!text.empty()) text += '\n';
    text += row;
  }
  return text;
}

std::string BorderRow(char left, char right) {
  // One corner, 51 fill characters and the other corner make 53 characters, spanning columns 4 to
  // 56.
  return TextRow(false)
      .Put(4, std::string(1, left) + std::string(51, '\xC4') + std::string(1, right))
      .Text();
}

std::string NameBox(const Product& product) {
  const std::string line(19, '\xC4');
  // The box starts at column 30, and its top and bottom are 21 characters wide (two corners and 19
  // fill). The middle row sets the version text between the sides with one blank on each side.
  return Rows({TextRow(false).Put(30, "\xDA" + line + "\xBF").Text(),
               TextRow(false).Put(30, "\xB3 " + std::string(product.versionText) + " \xB3").Text(),
               TextRow(false).Put(30, "\xC0" + line + "\xD9").Text()});
}

std::string FrameTop() {
  return Rows({BorderRow('\xDA', '\xBF'), TextRow(true).Put(61, "Anzahl").Text(),
               TextRow(true).Put(21, "mm").Put(32, "mm").Text()});
}

std::string FrameMiddle() {
  auto row = [](const char* axis, const char* range, const char* counter) {
    // The dotted groups mark the columns where BuildMainScreen lays its fields and displays. For
    // example, the scale field sits at column 11.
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
  return Rows({row("X:", "von", "Gesamt"), row("Y:", "bis", "Fertig")});
}

std::string FrameBottom() {
  return Rows({TextRow(true).Text(),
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

std::unique_ptr<CommandDialog> BuildMainScreen(OperatorApplication& ui, const MainValues& values,
                                               const MainScreenLimits& limits) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{1, 0, 79, 21}, "");
  // These texts start at x = 4, which is why TextRow counts from column 4: a text column equals
  // the dialog column.
  d->Add<tui::StaticText>(Rect{4, 2, 77, 5}, NameBox(ui.GetProduct()));
  d->Add<tui::StaticText>(Rect{4, 6, 77, 9}, FrameTop());
  d->Add<tui::StaticText>(Rect{4, 9, 77, 11}, FrameMiddle());
  d->Add<tui::StaticText>(Rect{4, 11, 77, 15}, FrameBottom());

  const double x = limits.workAreaX;
  const double y = limits.workAreaY;
  // A negative job count is clamped to 0, so both vector fields then accept only 0.
  const std::int32_t vectors = values.gesamt > 0 ? values.gesamt : 0;
  // Data views must stay in MainRecord's order: scale X and Y, offset X and Y, clip X and Y,
  // vectors from and to, board, underlay, the two counters, then the five texts.
  auto* scaleX = d->Add<RealField>(Rect{11, 9, 19, 10}, 6, 0.0, 9.9999, 4);
  d->Add<tui::Label>(Rect{10, 7, 19, 8}, "Sc~a~le", scaleX);
  d->Add<RealField>(Rect{11, 10, 19, 11}, 6, 0.0, 9.9999, 4);
  // With the default limits, X offsets run from -495 to 495 mm, while clips run from 0 to 495.
  auto* offsetX = d->Add<RealField>(Rect{21, 9, 30, 10}, 7, -x, x, 2);
  d->Add<tui::Label>(Rect{20, 7, 27, 8}, "O~f~fset", offsetX);
  d->Add<RealField>(Rect{21, 10, 30, 11}, 7, -y, y, 2);
  auto* clipX = d->Add<RealField>(Rect{32, 9, 40, 10}, 6, 0.0, x, 2);
  d->Add<tui::Label>(Rect{31, 7, 37, 8}, "~C~lip", clipX);
  d->Add<RealField>(Rect{32, 10, 40, 11}, 6, 0.0, y, 2);
  auto* from = d->Add<IntField>(Rect{46, 9, 53, 10}, 5, 0, vectors);
  d->Add<tui::Label>(Rect{41, 7, 50, 8}, "~V~ektoren", from);
  d->Add<IntField>(Rect{46, 10, 53, 11}, 5, 0, vectors);
  auto* board = d->Add<RealField>(Rect{11, 13, 18, 14}, 5, 0.0, 25.0, 2);
  d->Add<tui::Label>(Rect{10, 12, 18, 13}, "~P~latte", board);
  auto* underlay = d->Add<RealField>(Rect{21, 13, 28, 14}, 5, 0.5, 25.0, 2);
  d->Add<tui::Label>(Rect{20, 12, 28, 13}, "~U~nterl.", underlay);
  d->Add<NumberDisplay>(Rect{68, 9, 75, 10}, 5);
  d->Add<NumberDisplay>(Rect{68, 10, 75, 11}, 5);
  d->Add<TextDisplay>(Rect{32, 12, 38, 13});
  d->Add<TextDisplay>(Rect{32, 13, 38, 14});
  d->Add<TextDisplay>(Rect{47, 12, 53, 13});
  d->Add<TextDisplay>(Rect{47, 13, 53, 14});
  d->Add<TextDisplay>(Rect{61, 13, 73, 14});

  // A job must be loaded before it can be run or repeated in panels.
  tui::Application& app = ui.Tui();
  // The state is set on the application, not on the dialog, and is set either way on every build,
  // so an earlier build's state does not linger.
  for (const std::int16_t command : {cmStart, cmNutzen}) {
    const auto code = static_cast<std::uint16_t>(command);
    if (limits.noJobLoaded)
      app.DisableCommand(code);
    else
      app.EnableCommand(code);
  }
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~\xF8~", cmDosShell, false);
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~^~", cmSpindel, false);
  d->Add<tui::Button>(Rect{5, 16, 19, 18}, "~K~onfig.", cmKonfig, false);
  d->Add<tui::Button>(Rect{5, 18, 19, 20}, "~N~utzen", cmNutzen, false);
  d->Add<tui::Button>(Rect{23, 16, 37, 18}, "~T~ools", cmTools, false);
  d->Add<tui::Button>(Rect{23, 18, 37, 20}, "~O~ffset", cmOffset, false);
  d->Add<tui::Button>(Rect{41, 16, 55, 18}, "~S~tart", cmStart, false);
  d->Add<tui::Button>(Rect{41, 18, 55, 20}, "~E~nde", cmEnde, false);
  d->Add<tui::Button>(Rect{60, 16, 74, 18}, "~L~aden", cmLaden, false);
  // With no job loaded, the selection moves two steps, which per MainScreenLimits leaves the focus
  // on Offset.
  if (limits.noJobLoaded) {
    d->SelectNext(true);
    d->SelectNext(true);
  }
  return d;
}

}  // namespace

tui::DataRecord MainRecord(const MainValues& v) {
  return tui::DataRecord{v.scaleX,   v.scaleY,      v.offsetX,     v.offsetY,  v.clipX,
                         v.clipY,    v.vektorenVon, v.vektorenBis, v.platte,   v.unterlage,
                         v.gesamt,   v.fertig,      v.xMinText,    v.yMinText, v.xMaxText,
                         v.yMaxText, v.jobNameText};
}

void TakeMainRecord(const tui::DataRecord& r, MainValues& v) {
  // A record of fewer than 17 entries leaves values untouched. The indices follow MainRecord's
  // order.
  if (r.size() < 17) return;
  tui::TakeValue(r[0], v.scaleX);
  tui::TakeValue(r[1], v.scaleY);
  tui::TakeValue(r[2], v.offsetX);
  tui::TakeValue(r[3], v.offsetY);
  tui::TakeValue(r[4], v.clipX);
  tui::TakeValue(r[5], v.clipY);
  tui::TakeValue(r[6], v.vektorenVon);
  tui::TakeValue(r[7], v.vektorenBis);
  tui::TakeValue(r[8], v.platte);
  tui::TakeValue(r[9], v.unterlage);
  tui::TakeValue(r[10], v.gesamt);
  tui::TakeValue(r[11], v.fertig);
  tui::TakeValue(r[12], v.xMinText);
  tui::TakeValue(r[13], v.yMinText);
  tui::TakeValue(r[14], v.xMaxText);
  tui::TakeValue(r[15], v.yMaxText);
  tui::TakeValue(r[16], v.jobNameText);
}

std::int16_t RunMainScreen(OperatorApplication& ui, MainValues& values,
                           const MainScreenLimits& limits) {
  tui::DataRecord record = MainRecord(values);
  const std::int16_t result = ui.ExecuteDialog(BuildMainScreen(ui, values, limits), &record);
  if (result != cmCancel) TakeMainRecord(record, values);
  return result;
}

}  // namespace kant
