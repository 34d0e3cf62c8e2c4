/*
 * Builds the panels dialog from the given limits and runs it on the panel values. The six values
 * go into a data record in the same order as the six fields are added. When the dialog closes with
 * anything but cmCancel, they are copied back in that order. Whether "~R~echnen" and "~O~k" can be
 * used is set on the application before the buttons are added.
 */
#include "prep/panels_dialog.h"

#include <memory>
#include <utility>

#include "ui/command_dialog.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

std::unique_ptr<CommandDialog> BuildPanelsDialog(OperatorApplication& ui,
                                                 const PanelFieldLimits& limits) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 34, 18}, "");
  d->Add<tui::StaticText>(Rect{6, 2, 23, 17},
                          "Nutzen definieren\r\rPlatte  X\rPlatte  Y\r (mm)\rAbstand X\rAbstand Y"
                          "\r\r\r\rAnzahl  X\rAnzahl  Y");
  d->Add<RealField>(Rect{18, 4, 26, 5}, 6, limits.plateXMin, limits.plateXMax, 2);
  d->Add<RealField>(Rect{18, 5, 26, 6}, 6, limits.plateYMin, limits.plateYMax, 2);
  d->Add<RealField>(Rect{18, 7, 25, 8}, 5, limits.spacingMin, limits.spacingMax, 2);
  d->Add<RealField>(Rect{18, 8, 25, 9}, 5, limits.spacingMin, limits.spacingMax, 2);
  // The counts always start at 1; only their maxima come from the limits.
  d->Add<IntField>(Rect{18, 12, 24, 13}, 4, 1, limits.countXMax);
  d->Add<IntField>(Rect{18, 13, 24, 14}, 4, 1, limits.countYMax);

  // Once the panels are made the dialog only shows them.
  tui::Application& app = ui.Tui();
  // One flag decides both commands together; their buttons are added either way.
  for (const std::uint16_t command : {cmRechnen, cmNutzenOk}) {
    if (limits.computeAndOkEnabled)
      app.EnableCommand(command);
    else
      app.DisableCommand(command);
  }
  d->Add<tui::Button>(Rect{17, 15, 28, 17}, "~A~bbruch", cmCancel, false);
  d->Add<tui::Button>(Rect{5, 15, 16, 17}, "~O~k", cmNutzenOk, false);
  d->Add<tui::Button>(Rect{5, 10, 16, 12}, "~R~echnen", cmRechnen, true);
  // Start on "~O~k", one step back from "~R~echnen".
  d->SelectNext(true);
  return d;
}

}  // namespace

std::uint16_t RunPanelsDialog(OperatorApplication& ui, PanelValues& values,
                              const PanelFieldLimits& limits) {
  // Same order as the fields above: plate X/Y, spacing X/Y, count X/Y.
  tui::DataRecord record{values.plateX,   values.plateY, values.spacingX,
                         values.spacingY, values.countX, values.countY};
  const std::int16_t result = ui.ExecuteDialog(BuildPanelsDialog(ui, limits), &record);
  // The size check keeps the six index reads below within the record.
  if (result != cmCancel && record.size() == 6) {
    tui::TakeValue(record[0], values.plateX);
    tui::TakeValue(record[1], values.plateY);
    tui::TakeValue(record[2], values.spacingX);
    tui::TakeValue(record[3], values.spacingY);
    tui::TakeValue(record[4], values.countX);
    tui::TakeValue(record[5], values.countY);
  }
  // The int16 result goes back as the uint16 command number.
  return static_cast<std::uint16_t>(result);
}

}  // namespace kant
