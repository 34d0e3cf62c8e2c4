/*
 * Builds the "Isolieren" dialog with each field bound to a member of IsoValues and bounded by that
 * member's line in kIsoValueLines, then runs it on a working copy. "~W~ählen" closes the dialog
 * with cmUmrissDatei, the file selection runs, and the dialog is built again on the copy. Only
 * cmOk clamps the copy and hands it back.
 */
#include "settings/iso_dialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/file_names.h"
#include "ui/bound_dialog.h"
#include "ui/fields.h"
#include "ui/select_file.h"

namespace kant {
namespace {

// Gerber files as PCB programs name them: .GBR, .GKO, .GM1, .GML, ...
constexpr const char* kOutlineMask = "*.G??";

using tui::Rect;

// A field's range: the value's range in the table (settings/iso_settings.h).
template <typename T>
T Least(T IsoValues::*member) {
  // Both bounds come from the table through IsoLine, so a range changed there reaches the field
  // without touching this dialog; e.g. Least(&V::passes) is 1 and Most(&V::passes) is 9.
  return static_cast<T>(IsoLine(member).least);
}
template <typename T>
T Most(T IsoValues::*member) {
  return static_cast<T>(IsoLine(member).most);
}

BoundDialog<IsoValues> BuildIsolationDialog(OperatorApplication& ui) {
  using V = IsoValues;
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 60, 19}, "");
  RecordBinding<V> b;
  d->Add<tui::StaticText>(Rect{25, 1, 35, 2}, "Isolieren");
  // The isolation: tool, passes, overlap; the side beside them.
  d->Add<tui::StaticText>(Rect{4, 3, 30, 7}, "Kupfer\r\rDurchgänge\rÜberlappung"_cp);
  d->Add<tui::StaticText>(Rect{25, 4, 28, 5}, "mm");
  auto* tool = b.Add<RealField>(*d, &V::toolMm, Rect{17, 4, 24, 5}, 5, Least(&V::toolMm),
                                Most(&V::toolMm), 2);
  d->Add<tui::Label>(Rect{3, 4, 16, 5}, "~F~räser"_cp, tool);
  b.Add<IntField>(*d, &V::passes, Rect{17, 5, 20, 6}, 1, Least(&V::passes), Most(&V::passes));
  b.Add<RealField>(*d, &V::overlap, Rect{17, 6, 23, 7}, 4, Least(&V::overlap), Most(&V::overlap),
                   2);
  auto* side =
      b.Add<tui::RadioButtons>(*d, &V::bottom, Rect{32, 4, 57, 6},
                               std::vector<std::string>{"oben ~1~", "unten, gespiegelt ~2~"});
  d->Add<tui::Label>(Rect{30, 3, 38, 4}, "~S~eite", side);

  // The board outline: its file, tool and holding tabs.
  d->Add<tui::StaticText>(Rect{4, 9, 56, 14}, "Umriss\r\r\r\rHaltestege          Breite"_cp);
  auto* outline = b.Add<tui::InputLine>(*d, &V::outlineFile, Rect{17, 10, 44, 11}, 79);
  d->Add<tui::Label>(Rect{3, 10, 16, 11}, "~D~atei", outline);
  // Only closes the dialog with cmUmrissDatei; RunIsolationDialog acts on that result and then
  // builds the dialog again.
  d->Add<tui::Button>(Rect{45, 9, 56, 11}, "~W~ählen"_cp, cmUmrissDatei, false);
  auto* outlineTool = b.Add<RealField>(*d, &V::outlineToolMm, Rect{17, 12, 24, 13}, 5,
                                       Least(&V::outlineToolMm), Most(&V::outlineToolMm), 2);
  d->Add<tui::Label>(Rect{3, 12, 16, 13}, "F~r~äser"_cp, outlineTool);
  d->Add<tui::StaticText>(Rect{25, 12, 28, 13}, "mm");
  b.Add<IntField>(*d, &V::tabs, Rect{17, 13, 21, 14}, 2, Least(&V::tabs), Most(&V::tabs));
  b.Add<RealField>(*d, &V::tabWidthMm, Rect{31, 13, 38, 14}, 5, Least(&V::tabWidthMm),
                   Most(&V::tabWidthMm), 2);
  d->Add<tui::StaticText>(Rect{39, 13, 42, 14}, "mm");

  d->Add<tui::Button>(Rect{12, 16, 23, 18}, "~O~k", cmOk, true);
  d->Add<tui::Button>(Rect{36, 16, 47, 18}, "~A~bbruch", cmCancel, false);
  return {std::move(d), std::move(b)};
}

}  // namespace

std::int16_t RunIsolationDialog(OperatorApplication& ui, IsoValues& values) {
  // Edits go to a copy, so Esc, or any result other than cmOk, leaves values as they were.
  IsoValues edited = values;
  for (;;) {
    // A fresh dialog is built on each pass and shows edited, including an outline chosen on the
    // pass before.
    const std::int16_t result = RunBoundDialog(ui, BuildIsolationDialog(ui), edited);
    if (result == cmUmrissDatei) {
      // The selection lists Gerber files, in the folder of the outline chosen
      // before; the line shows and takes the path in the screen's cells.
      FileSpec file{"", "./", "", ""};
      // With no outline yet the selection opens in "./"; otherwise the outline's shown text is
      // turned back into a file name before it is split.
      if (!edited.outlineFile.empty()) SplitChosenPath(FileNameFromShown(edited.outlineFile), file);
      file.mask = kOutlineMask;
      // Name and extension are cleared, so only the folder of the old outline is kept and the mask
      // alone decides what is listed.
      file.name.clear();
      file.extension.clear();
      // A cancelled selection leaves the outline as it was; either way the loop reopens the
      // dialog.
      if (ui.SelectFile(file)) edited.outlineFile = ShownFileName(file.Path());
      continue;
    }
    if (result == cmOk) {
      // Clamps each value into its table range and cuts outlineFile to kIsoOutlineLength
      // characters before the copy replaces values.
      BoundIsoValues(edited);
      values = edited;
      return cmOk;
    }
    return cmCancel;
  }
}

}  // namespace kant
