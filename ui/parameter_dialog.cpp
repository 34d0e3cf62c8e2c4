/*
 * Builds the parameter dialog, runs it on a data record of ParameterValues and copies the record
 * back unless the dialog was cancelled. The product's drilling flag decides one slot: a sorting
 * radio group for drilling, otherwise a circle-angle field. That slot sits at the same place in
 * the layout and in the record, so both variants hold 19 values. ParameterRecord,
 * TakeParameterRecord and the dialog's data views must keep one order, since the record holds one
 * value per data view in insertion order.
 */
#include "ui/parameter_dialog.h"

#include <memory>

#include "settings/runtime.h"
#include "ui/application.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

std::unique_ptr<CommandDialog> BuildParameterDialog(OperatorApplication& ui, bool drilling,
                                                    std::int32_t topFeed) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 70, 21}, "");
  d->Add<tui::StaticText>(Rect{29, 1, 40, 2}, "Parameter");
  d->Add<tui::StaticText>(Rect{6, 4, 19, 7}, "Verzeichnis\r\rMuster");
  // The directory line takes up to 67 characters, matching kDirectoryLength, and the pattern line
  // below takes 12.
  auto* directory = d->Add<tui::InputLine>(Rect{6, 5, 25, 6}, 67);
  d->Add<tui::Label>(Rect{4, 3, 10, 4}, "~D~atei", directory);
  d->Add<tui::InputLine>(Rect{6, 7, 20, 8}, 12);
  auto* units = d->Add<tui::RadioButtons>(
      Rect{31, 4, 45, 8},
      std::vector<std::string>{"1/10 mil ~1~", "1/1  mil ~2~", "0.025 mm ~3~", "0.010 mm ~4~"});
  d->Add<tui::Label>(Rect{29, 3, 42, 4}, "~K~oordinaten", units);
  // Either branch adds exactly one data view, which keeps the fourth record slot and every later
  // one in place.
  if (drilling) {
    auto* order = d->Add<tui::RadioButtons>(
        Rect{50, 4, 64, 8}, std::vector<std::string>{"Keine", "X zuerst", "Y zuerst", "Spezial"});
    d->Add<tui::Label>(Rect{48, 3, 60, 4}, "~S~ortierung", order);
  } else {
    auto* angle = d->Add<IntField>(Rect{50, 4, 55, 5}, 3, -60, 60);
    d->Add<tui::Label>(Rect{48, 3, 60, 4}, "Kreis~W~inkel", angle);
  }
  // '\r' breaks the lines, and the dotted groups mark where the feed, ramp and stroke fields are
  // laid over the text.
  d->Add<tui::StaticText>(Rect{6, 10, 64, 13},
                          "XY Max.   .0010.         XY  .01.           Limit  .00,0.\r"
                          "XY Ref.   .0000.         Z   .01.           Frei   .00,0.\r"
                          "XY Rampe  .0000.");
  d->Add<tui::StaticText>(Rect{6, 14, 64, 17},
                          "Z  Max.   .0080.         X                  Verz.        s\r"
                          "Z  Ref.   .0200.         Y\r"
                          "Z  Rampe  .0000.         Z");
  // All six feeds share one range, kMinFeed to the caller's topFeed.
  auto* xyMax = d->Add<IntField>(Rect{16, 10, 22, 11}, 4, kMinFeed, topFeed);
  d->Add<tui::Label>(Rect{4, 9, 20, 10}, "S~p~eed (mm/min)", xyMax);
  d->Add<IntField>(Rect{16, 11, 22, 12}, 4, kMinFeed, topFeed);
  d->Add<IntField>(Rect{16, 12, 22, 13}, 4, kMinFeed, topFeed);
  d->Add<IntField>(Rect{16, 14, 22, 15}, 4, kMinFeed, topFeed);
  d->Add<IntField>(Rect{16, 15, 22, 16}, 4, kMinFeed, topFeed);
  d->Add<IntField>(Rect{16, 16, 22, 17}, 4, kMinFeed, topFeed);
  auto* rampXY = d->Add<IntField>(Rect{35, 10, 39, 11}, 2, 0, 99);
  d->Add<tui::Label>(Rect{29, 9, 43, 10}, "Ra~m~pe (dv/dt)", rampXY);
  d->Add<IntField>(Rect{35, 11, 39, 12}, 2, 0, 99);
  auto* correctionX = d->Add<RealField>(Rect{35, 14, 43, 15}, 6, 0.0, 10.0, 4);
  d->Add<tui::Label>(Rect{29, 13, 46, 14}, "Ko~r~rektur", correctionX);
  d->Add<RealField>(Rect{35, 15, 43, 16}, 6, 0.0, 10.0, 4);
  d->Add<RealField>(Rect{35, 16, 43, 17}, 6, 0.0, 10.0, 4);
  auto* strokeLimit = d->Add<RealField>(Rect{57, 10, 64, 11}, 5, 0.0, kMaxStroke, 2);
  d->Add<tui::Label>(Rect{48, 9, 57, 10}, "~H~ub (mm)", strokeLimit);
  d->Add<RealField>(Rect{57, 11, 64, 12}, 5, 0.0, kMaxStroke, 2);
  // The spindle delay takes one decimal, from 0.5 to 9.9.
  auto* spindleDelay = d->Add<RealField>(Rect{57, 14, 62, 15}, 3, 0.5, 9.9, 1);
  d->Add<tui::Label>(Rect{48, 13, 57, 14}, "Sp~i~ndel", spindleDelay);
  d->Add<tui::CheckBoxes>(Rect{49, 16, 63, 17}, std::vector<std::string>{"A~u~to-Ww"});
  d->Add<tui::Button>(Rect{0, 0, 0, 0}, "~!~", cmKonfigOk, false);
  d->Add<tui::Button>(Rect{5, 18, 16, 20}, "~L~aden", cmKonfigLaden, false);
  d->Add<tui::Button>(Rect{20, 18, 31, 20}, "Sichern", cmKonfigSichern, false);
  d->Add<tui::Button>(Rect{37, 18, 48, 20}, "~O~k", cmOk, false);
  d->Add<tui::Button>(Rect{53, 18, 64, 20}, "~A~bbruch", cmCancel, true);
  return d;
}

}  // namespace

// Values go in view insertion order: 3 texts and choices, 1 variant slot, 8 whole numbers, 6 reals
// and the check box, making 19 entries.
tui::DataRecord ParameterRecord(const ParameterValues& v, bool drilling) {
  tui::DataRecord r;
  r.emplace_back(v.verzeichnis);
  r.emplace_back(v.muster);
  r.emplace_back(v.koordinaten);
  if (drilling)
    r.emplace_back(v.sortierung);
  else
    r.emplace_back(v.kreiswinkel);
  for (const std::int32_t n :
       {v.xyMax, v.xyRef, v.xyRampe, v.zMax, v.zRef, v.zRampe, v.rampeXY, v.rampeZ}) {
    r.emplace_back(n);
  }
  for (const double x :
       {v.korrekturX, v.korrekturY, v.korrekturZ, v.hubLimit, v.hubFrei, v.spindelVerz}) {
    r.emplace_back(x);
  }
  r.emplace_back(v.autoWw);
  return r;
}

void TakeParameterRecord(const tui::DataRecord& r, bool drilling, ParameterValues& v) {
  // A record of fewer than 19 entries leaves values untouched. k walks the slots in the order
  // ParameterRecord wrote them.
  if (r.size() < 19) return;
  std::size_t k = 0;
  tui::TakeValue(r[k++], v.verzeichnis);
  tui::TakeValue(r[k++], v.muster);
  tui::TakeValue(r[k++], v.koordinaten);
  if (drilling)
    tui::TakeValue(r[k++], v.sortierung);
  else
    tui::TakeValue(r[k++], v.kreiswinkel);
  for (std::int32_t* n :
       {&v.xyMax, &v.xyRef, &v.xyRampe, &v.zMax, &v.zRef, &v.zRampe, &v.rampeXY, &v.rampeZ}) {
    tui::TakeValue(r[k++], *n);
  }
  for (double* x :
       {&v.korrekturX, &v.korrekturY, &v.korrekturZ, &v.hubLimit, &v.hubFrei, &v.spindelVerz}) {
    tui::TakeValue(r[k++], *x);
  }
  tui::TakeValue(r[k++], v.autoWw);
}

std::int16_t RunParameterDialog(OperatorApplication& ui, ParameterValues& values,
                                std::int32_t topFeed) {
  // drilling is read once and passed to both the builder and the record functions, so the layout
  // and the record agree on the fourth slot.
  const bool drilling = ui.GetProduct().drilling();
  tui::DataRecord record = ParameterRecord(values, drilling);
  const std::int16_t result =
      ui.ExecuteDialog(BuildParameterDialog(ui, drilling, topFeed), &record);
  if (result != cmCancel) TakeParameterRecord(record, drilling, values);
  return result;
}

}  // namespace kant
