/*
 * Builds and runs the parameter dialog on a ParameterValues record: directory and mask, coordinate
 * units, feeds, ramps, corrections, stroke and spindle delay. The product picks one top-right
 * field: a sort order for drilling, a circle angle otherwise. Feeds are bounded by kMinFeed below
 * and the caller's topFeed above. The buttons close the dialog with their commands, and the caller
 * acts on them.
 */
#include "settings/parameter_dialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "settings/runtime.h"
#include "ui/application.h"
#include "ui/bound_dialog.h"
#include "ui/fields.h"
#include "ui/file_spec.h"

namespace kant {
namespace {

using tui::Rect;

BoundDialog<ParameterValues> BuildParameterDialog(OperatorApplication& ui, bool drilling,
                                                  std::int32_t topFeed) {
  using V = ParameterValues;
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 70, 21}, "");
  RecordBinding<V> b;
  d->Add<tui::StaticText>(Rect{29, 1, 40, 2}, "Parameter");
  d->Add<tui::StaticText>(Rect{6, 4, 19, 7}, "Verzeichnis\r\rMuster");
  // The line takes up to 67 characters, more than the 19 columns of its rectangle.
  auto* directory = b.Add<tui::InputLine>(*d, &V::verzeichnis, Rect{6, 5, 25, 6}, 67);
  d->Add<tui::Label>(Rect{4, 3, 10, 4}, "~D~atei", directory);
  // A mask of several file types scrolls in its field, as a long directory does.
  b.Add<tui::InputLine>(*d, &V::muster, Rect{6, 7, 25, 8}, static_cast<int>(kMaskLength));
  auto* units = b.Add<tui::RadioButtons>(
      *d, &V::koordinaten, Rect{31, 4, 45, 8},
      std::vector<std::string>{"1/10 mil ~1~", "1/1  mil ~2~", "0.025 mm ~3~", "0.010 mm ~4~"});
  d->Add<tui::Label>(Rect{29, 3, 42, 4}, "~K~oordinaten", units);
  // Either choice takes the same place with its label at the same position, so the rest of the
  // layout is the same for both products.
  if (drilling) {
    // "Kürzester Weg" takes the free row below "Spezial"; the cluster reaches
    // to the frame so that its longer name fits.
    auto* order = b.Add<tui::RadioButtons>(
        *d, &V::sortierung, Rect{50, 4, 68, 9},
        std::vector<std::string>{"Keine", "X zuerst", "Y zuerst", "Spezial", "Kürzester Weg"_cp});
    d->Add<tui::Label>(Rect{48, 3, 60, 4}, "~S~ortierung", order);
  } else {
    auto* angle = b.Add<IntField>(*d, &V::kreiswinkel, Rect{50, 4, 55, 5}, 3, -60, 60);
    d->Add<tui::Label>(Rect{48, 3, 60, 4}, "Kreis~W~inkel", angle);
  }
  // Each dotted text starts at the column of the field laid over it on the same row, e.g. ".0010."
  // at column 16 under xyMax, ".01." at 35 under rampeXY and ".00,0." at 57 under hubLimit.
  d->Add<tui::StaticText>(Rect{6, 10, 64, 13},
                          "XY Max.   .0010.         XY  .01.           Limit  .00,0.\r"
                          "XY Ref.   .0000.         Z   .01.           Frei   .00,0.\r"
                          "XY Rampe  .0000.");
  // Here the X, Y and Z letters at column 31 head the correction fields at 35, and the "s" at
  // column 63 follows the spindle delay field, which ends at 62.
  d->Add<tui::StaticText>(Rect{6, 14, 64, 17},
                          "Z  Max.   .0080.         X                  Verz.        s\r"
                          "Z  Ref.   .0200.         Y\r"
                          "Z  Rampe  .0000.         Z");
  // Each of the six feeds is bounded the same way, from 50 mm/min up to the caller's topFeed.
  auto* xyMax = b.Add<IntField>(*d, &V::xyMax, Rect{16, 10, 22, 11}, 4, kMinFeed, topFeed);
  d->Add<tui::Label>(Rect{4, 9, 20, 10}, "S~p~eed (mm/min)", xyMax);
  b.Add<IntField>(*d, &V::xyRef, Rect{16, 11, 22, 12}, 4, kMinFeed, topFeed);
  b.Add<IntField>(*d, &V::xyRampe, Rect{16, 12, 22, 13}, 4, kMinFeed, topFeed);
  b.Add<IntField>(*d, &V::zMax, Rect{16, 14, 22, 15}, 4, kMinFeed, topFeed);
  b.Add<IntField>(*d, &V::zRef, Rect{16, 15, 22, 16}, 4, kMinFeed, topFeed);
  b.Add<IntField>(*d, &V::zRampe, Rect{16, 16, 22, 17}, 4, kMinFeed, topFeed);
  auto* rampXY = b.Add<IntField>(*d, &V::rampeXY, Rect{35, 10, 39, 11}, 2, 0, 99);
  d->Add<tui::Label>(Rect{29, 9, 43, 10}, "Ra~m~pe (dv/dt)", rampXY);
  b.Add<IntField>(*d, &V::rampeZ, Rect{35, 11, 39, 12}, 2, 0, 99);
  auto* correctionX = b.Add<RealField>(*d, &V::korrekturX, Rect{35, 14, 43, 15}, 6, 0.0, 10.0, 4);
  d->Add<tui::Label>(Rect{29, 13, 46, 14}, "Ko~r~rektur", correctionX);
  b.Add<RealField>(*d, &V::korrekturY, Rect{35, 15, 43, 16}, 6, 0.0, 10.0, 4);
  b.Add<RealField>(*d, &V::korrekturZ, Rect{35, 16, 43, 17}, 6, 0.0, 10.0, 4);
  auto* strokeLimit =
      b.Add<RealField>(*d, &V::hubLimit, Rect{57, 10, 64, 11}, 5, 0.0, kMaxStroke, 2);
  d->Add<tui::Label>(Rect{48, 9, 57, 10}, "~H~ub (mm)", strokeLimit);
  b.Add<RealField>(*d, &V::hubFrei, Rect{57, 11, 64, 12}, 5, 0.0, kMaxStroke, 2);
  auto* spindleDelay = b.Add<RealField>(*d, &V::spindelVerz, Rect{57, 14, 62, 15}, 3, 0.5, 9.9, 1);
  d->Add<tui::Label>(Rect{48, 13, 57, 14}, "Sp~i~ndel", spindleDelay);
  b.Add<tui::CheckBoxes>(*d, &V::autoWw, Rect{49, 16, 63, 17},
                         std::vector<std::string>{"A~u~to-Ww"});
  // A zero rectangle: this button takes no cells of the window.
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~!~", cmKonfigOk, false);
  d->Add<tui::Button>(Rect{5, 18, 16, 20}, "~L~aden", cmKonfigLaden, false);
  d->Add<tui::Button>(Rect{20, 18, 31, 20}, "Sichern", cmKonfigSichern, false);
  d->Add<tui::Button>(Rect{37, 18, 48, 20}, "~O~k", cmOk, false);
  d->Add<tui::Button>(Rect{53, 18, 64, 20}, "~A~bbruch", cmCancel, true);
  return {std::move(d), std::move(b)};
}

}  // namespace

std::int16_t RunParameterDialog(OperatorApplication& ui, ParameterValues& values,
                                std::int32_t topFeed) {
  // The product is asked once per run, so the choice between the two top-right fields is made when
  // the dialog is built.
  const bool drilling = ui.GetProduct().drilling();
  return RunBoundDialog(ui, BuildParameterDialog(ui, drilling, topFeed), values);
}

}  // namespace kant
