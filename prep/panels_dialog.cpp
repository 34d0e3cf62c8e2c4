#include "prep/panels_dialog.h"

#include <memory>
#include <utility>

#include "ui/command_dialog.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

template <class T, class... Args>
T* Add(CommandDialog& dialog, Args&&... args) {
  return dialog.Insert(std::make_unique<T>(std::forward<Args>(args)...));
}

std::unique_ptr<CommandDialog> BuildPanelsDialog(OperatorApplication& ui,
                                                 const PanelFieldLimits& limits) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 34, 18}, "");
  Add<tui::StaticText>(*d, Rect{6, 2, 23, 17},
                       "Nutzen definieren\r\rPlatte  X\rPlatte  Y\r (mm)\rAbstand X\rAbstand Y"
                       "\r\r\r\rAnzahl  X\rAnzahl  Y");
  Add<RealField>(*d, Rect{18, 4, 26, 5}, 6, limits.plateXMin, limits.plateXMax, 2);
  Add<RealField>(*d, Rect{18, 5, 26, 6}, 6, limits.plateYMin, limits.plateYMax, 2);
  Add<RealField>(*d, Rect{18, 7, 25, 8}, 5, limits.spacingMin, limits.spacingMax, 2);
  Add<RealField>(*d, Rect{18, 8, 25, 9}, 5, limits.spacingMin, limits.spacingMax, 2);
  Add<IntField>(*d, Rect{18, 12, 24, 13}, 4, 1, limits.countXMax);
  Add<IntField>(*d, Rect{18, 13, 24, 14}, 4, 1, limits.countYMax);

  // Once the panels are made the dialog only shows them.
  tui::Application& app = ui.Tui();
  for (const std::uint16_t command : {cmRechnen, cmNutzenOk}) {
    if (limits.computeAndOkEnabled) app.EnableCommand(command);
    else app.DisableCommand(command);
  }
  Add<tui::Button>(*d, Rect{17, 15, 28, 17}, "~A~bbruch", cmCancel, false);
  Add<tui::Button>(*d, Rect{5, 15, 16, 17}, "~O~k", cmNutzenOk, false);
  Add<tui::Button>(*d, Rect{5, 10, 16, 12}, "~R~echnen", cmRechnen, true);
  // Start on "~O~k", one step back from "~R~echnen".
  d->SelectNext(true);
  return d;
}

template <class T>
void Take(const tui::FieldValue& value, T& out) {
  if (const auto* v = std::get_if<T>(&value)) out = *v;
}

}  // namespace

std::uint16_t RunPanelsDialog(OperatorApplication& ui, PanelValues& values,
                              const PanelFieldLimits& limits) {
  tui::DataRecord record{values.plateX,   values.plateY, values.spacingX,
                         values.spacingY, values.countX, values.countY};
  const std::int16_t result = ui.ExecuteDialog(BuildPanelsDialog(ui, limits), &record);
  if (result != cmCancel && record.size() == 6) {
    Take(record[0], values.plateX);
    Take(record[1], values.plateY);
    Take(record[2], values.spacingX);
    Take(record[3], values.spacingY);
    Take(record[4], values.countX);
    Take(record[5], values.countY);
  }
  return static_cast<std::uint16_t>(result);
}

}  // namespace kant
